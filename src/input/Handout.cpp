/*
 * Saves the frame just drawn as a folder of numbered PNGs, one for each drawing step, and a
 * contact sheet. writeHandout draws the frame up to each step in turn, reads the pixels back,
 * names the file through stepFileName and keeps the pictures in memory until the sheet is composed
 * from them. It creates no folder itself, so handoutFolderProblem has to have passed the folder
 * beforehand. Problems travel as text, and an empty String means none.
 */
#include "input/Handout.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "base/Settings.h"
#include "image/ContactSheet.h"
#include "image/PngFile.h"
#include "input/ScriptedRun.h"
#include "render/frame/FrameSteps.h"

namespace {

constexpr const char* kSheetName = "sheet.png";

// One picture of the handout as a PNG in folder; false with the problem set
// when it could not be written.
bool writePicture(const String& folder, const String& name, int width, int height,
                  const unsigned char* bottomUpRgb, String& problem) {
    String file = pathIn(folder, name);
    String why;
    if (writePng(file.data, width, height, bottomUpRgb, why) == 0) return true;
    problem = "can't write " + file + " (" + why + ")";
    return false;
}

}  // namespace

String handoutFolderProblem(const String& folder) {
    if (folder.length == 0) return "no folder name";
    struct stat status;
    if (stat(folder.data, &status) != 0) {
        // Only a name that does not exist leads on to mkdir. That makes a single level, so a
        // missing parent folder comes back as an error text too.
        if (errno != ENOENT) return std::strerror(errno);
        if (mkdir(folder.data, 0777) != 0) return std::strerror(errno);
        return String();
    }
    if (!S_ISDIR(status.st_mode)) return "not a folder";
    // Creating a file in a folder takes both write and search permission.
    if (access(folder.data, W_OK | X_OK) != 0) return std::strerror(errno);
    return String();
}

String stepFileName(int number, const String& stepName) {
    String name;
    formatString(name, "%02d-", number);
    bool gap = false;
    for (int i = 0; i < stepName.length; ++i) {
        char c = stepName.data[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
            letter = true;
        }
        if (!letter) {
            gap = true;
            continue;
        }
        // The hyphen waits for the next kept character, so a run of others gives one hyphen and
        // none trails. The number's own hyphen serves a leading gap: step 7 "Light 1: cuts"
        // becomes 07-light-1-cuts.png.
        if (gap && name.data[name.length - 1] != '-') name += '-';
        gap = false;
        name += c;
    }
    return name + ".png";
}

int writeHandout(String& problem) {
    const int width = startup.windowWidth;
    const int height = startup.windowHeight;
    const String& folder = startup.passesFolder;
    // The frame as drawn is the last step, unless keys x/X held it short of
    // it; the earlier ones are drawn over it.
    const bool stepped = frameStepping.shownStep >= 0;
    std::vector<unsigned char> whole;
    if (!stepped) whole = readFramePixels(width, height);
    FrameStepList list = frameSteps(true);
    std::vector<SheetPicture> pictures(static_cast<size_t>(list.count));
    for (int k = 0; k < list.count; ++k) {
        String name = frameStepName(list.steps[k]);
        SheetPicture& picture = pictures[static_cast<size_t>(k)];
        picture.caption = std::to_string(k + 1) + ". " + name.data;
        // Of five steps, k 0 to 3 are redrawn and k 4 takes the pixels saved before the loop. When
        // stepped, whole is empty, so k 4 is redrawn as well.
        if (k + 1 < list.count || stepped) {
            drawFrameUpTo(list, k);
            picture.bottomUpRgb = readFramePixels(width, height);
        } else {
            picture.bottomUpRgb = whole;
        }
        // The first failure ends the handout; pictures already written stay in the folder and no
        // sheet is made.
        if (!writePicture(folder, stepFileName(k + 1, name), width, height,
                          picture.bottomUpRgb.data(), problem))
            return 1;
    }
    ContactSheet sheet = makeContactSheet(pictures, width, height);
    return writePicture(folder, kSheetName, sheet.width, sheet.height, sheet.bottomUpRgb.data(),
                        problem)
               ? 0
               : 1;
}
