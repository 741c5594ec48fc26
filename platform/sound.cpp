/*
 * Checks and decodes WAV files with SDL. PlayableWav rebuilds the RIFF file from only its first
 * fmt and data chunks, then keeps it only if SDL decodes it to some sound. OutputSamples decodes
 * such a file and converts it to 16-bit native-order samples at the output channel count and rate.
 */
#include "platform/sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kelto {
namespace {

// Assembles four bytes least significant first; the caller keeps at + 4 within the string.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

void PutLe32(std::string& out, size_t v) {
    // Writes the low 32 bits least significant first; any higher bits are dropped.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

// The wave file rebuilt from its two chunks (see PlayableWav); empty when it has not both.
std::string TrimmedWav(const std::string& bytes) {
    // Only the "RIFF" and "WAVE" tags are checked; the declared RIFF size is ignored.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return {};
    std::string_view fmt, data;
    bool haveFmt = false, haveData = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string_view id(bytes.data() + at, 4);
        // A length that runs past the end is cut to the bytes present, so a truncated file keeps
        // what data it has.
        const size_t len = std::min<size_t>(Le32(bytes, at + 4), bytes.size() - at - 8);
        const std::string_view body(bytes.data() + at + 8, len);
        if (id == "fmt " && !haveFmt) {
            fmt = body;
            haveFmt = true;
        } else if (id == "data" && !haveData) {
            data = body;
            haveData = true;
        }
        // Chunk bodies are padded to even length: a 5-byte chunk at 12 puts the next one at 12 + 8
        // + 5 + 1 = 26.
        at += 8 + len + (len & 1);
    }
    // A fmt chunk shorter than 16 bytes, or no sample data, makes the file unplayable.
    if (fmt.size() < 16 || data.empty()) return {};
    std::string out = "RIFF";
    // The RIFF size counts "WAVE", each chunk's 8-byte header, its body and any pad byte. With fmt
    // 16 and data 101 bytes: 4 + 8 + 16 + 8 + 101 + 1 = 138.
    PutLe32(out, 4 + 8 + fmt.size() + (fmt.size() & 1) + 8 + data.size() + (data.size() & 1));
    out += "WAVEfmt ";
    PutLe32(out, fmt.size());
    out += fmt;
    if (fmt.size() & 1) out += '\0';
    out += "data";
    PutLe32(out, data.size());
    out += data;
    if (data.size() & 1) out += '\0';
    return out;
}

// Whether SDL decodes the (already trimmed) wave file to some sound.
bool Decodes(const std::string& wav) {
    // Passing 1 to SDL_LoadWAV_RW makes it close rw on success and failure alike.
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return false;
    SDL_FreeWAV(buf);
    // A file that decodes to zero bytes counts as not playable.
    return len > 0;
}

}  // namespace

std::optional<std::string> PlayableWav(const std::string& bytes) {
    std::string wav = TrimmedWav(bytes);
    if (wav.empty() || !Decodes(wav)) return std::nullopt;
    return wav;
}

std::vector<int16_t> OutputSamples(std::string_view wav) {
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    SDL_AudioSpec spec;
    Uint8* buf = nullptr;
    Uint32 len = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) return {};
    SDL_AudioCVT cvt;
    std::vector<int16_t> samples;
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          kOutputChannels, kOutputRate) >= 0) {
        // Converted in place, in a buffer as large as the conversion needs on its way (with
        // nothing to convert, the samples are taken as they are).
        samples.resize((static_cast<size_t>(len) * cvt.len_mult + 1) / 2);
        std::memcpy(samples.data(), buf, len);
        cvt.buf = reinterpret_cast<Uint8*>(samples.data());
        cvt.len = static_cast<int>(len);
        if (SDL_ConvertAudio(&cvt) == 0)
            samples.resize(static_cast<size_t>(cvt.len_cvt) / 2);
        else
            samples.clear();
    }
    // The decoded buffer is freed whether or not the conversion succeeded.
    SDL_FreeWAV(buf);
    return samples;
}

}  // namespace kelto
