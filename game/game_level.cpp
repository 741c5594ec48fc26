// Building a screen: the level map, the blocks, the level texture and the level caption.
#include "game/constants.h"
#include "game/game_window.h"
#include "game/shared_variables.h"
#include "platform/files.h"

namespace kelto {

// Each failure shows a critical message box and returns false; a refused line is named by its
// number, and each entry in extraLevels shows its own "ошибка" box while the map still counts as
// read.
bool Игра::ReadLevelMap() {
    const std::string path = DataPath("Map.res");
    auto text = ReadFile(path);
    if (!text) {
        MsgBox("Не удалось прочитать файл " + ShownPath(path) + ".", kCritical, "Ошибка в данных");
        return false;
    }
    LevelMapRead read = ReadLevelMapLines(SplitLines(*text), LevelData());
    if (read.badLine) {
        MsgBox("Файл уровней повреждён (строка " + std::to_string(read.badLine) + ").", kCritical,
               "Ошибка в данных");
        return false;
    }
    for (size_t i = 0; i < read.extraLevels.size(); ++i) MsgBox("ошибка");
    return true;
}

// An out-of-range level or screen leaves every block where it is; otherwise blocks firstBlock
// through the last element of Picture2 take fields 1 to 4 of their map entry as Left, Top, Width
// and Height.
void Игра::PlaceBlocks(int level, int screen, int firstBlock) {
    if (level < 0 || level > kMaxLevels || screen < 0 || screen > kScreensPerLevel) return;
    const auto& entry = LevelData().LevelMap[level][screen];
    for (int b = firstBlock; b <= Picture2.Count() - 1; ++b) {
        PictureBox& box = Picture2[b];
        box.Left = entry[b][1];
        box.Top = entry[b][2];
        box.Width = entry[b][3];
        box.Height = entry[b][4];
    }
}

// When the level's texture fails to load, the path falls back to Texture1.res, which is passed on
// without being tested.
void Игра::LoadLevelTexture(int level) {
    std::string path = DataPath("Texture" + std::to_string(level) + ".res");
    if (!LoadPicture(path)) {
        MsgBox(
            "Не найден файл текстуры для текущего уровня!\r\n   Будут загружены стандартные "
            "текстуры",
            kCritical, "Файл не найден");
        path = DataPath("Texture1.res");
    }
    SetTexturePictures(path);
}

void Игра::SetTexturePictures(const std::string& path) {
    for (int b = 1; b <= kBlocksPerScreen; ++b) Picture2[b].SetPicture(LoadPicture(path));
    SetPicture(LoadPicture(path));
    Picture6.SetPicture(LoadPicture(path));
}

// The percent falls as the screen number rises, e.g. screen 1 gives (10 + 1 − 1) × 10 = 100 and
// screen 10 gives 10.
void Игра::ShowLevelCaption() {
    const int16_t percent =
        static_cast<int16_t>((kScreensPerLevel + 1 - Модуль1::CurrentScreen) * 10);
    Label1.Caption =
        "Уровень " + std::to_string(Модуль1::CurrentLevel) + "    " + std::to_string(percent) + "%";
}

}  // namespace kelto
