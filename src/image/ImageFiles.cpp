#include "image/Pnm.h"

Bitmap* findImageFile(const String& name, String& foundPath) {
    String ending = right(name, 4);
    ending.toLower();
    const char* const extensions[] = {".ppm", ".pgm", ".pbm"};
    bool known = false;
    for (const char* extension : extensions) known = known || ending == extension;
    for (const char* extension : extensions) {
        String attempt;
        if (!known) attempt = name + extension;
        else if (ending == extension) attempt = name;
        else continue;
        if (Bitmap* bitmap = loadPnmFile(attempt.data)) {
            foundPath = attempt;
            return bitmap;
        }
    }
    return nullptr;
}
