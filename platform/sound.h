#pragma once
// Sound files: the checks a file passes before a backend plays it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelto {

// A larger sound file is not read at all (it plays the default sound).
inline constexpr size_t kMaxSoundFileBytes = 16u << 20;

// The file's bytes as a wave file a backend can play: rebuilt from its "fmt " and "data" chunks,
// each length cut to the bytes the file really holds, so that no decoder allocates for a length
// that is not there (a cut-off file still plays as far as it goes). Nothing when the bytes are not
// a RIFF WAVE file with both chunks, or decode to no sound.
std::optional<std::string> PlayableWav(const std::string& bytes);

// What the sound card is fed: signed 16-bit samples, two channels, 22050 frames a second.
inline constexpr int kOutputRate = 22050;
inline constexpr int kOutputChannels = 2;

// A wave file decoded and converted to the output format: interleaved samples, left first.
// Empty when it does not decode.
std::vector<int16_t> OutputSamples(std::string_view wav);

}  // namespace kelto
