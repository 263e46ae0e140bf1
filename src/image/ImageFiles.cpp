/*
 * Finds an image by trying its name as given, or with each PNM extension in turn, and leaves in
 * lastImageRead either the successful read or the most telling failure.
 */
#include <cerrno>
#include <cstring>

#include "image/Pnm.h"

Bitmap* findImageFile(const String& name, String& foundPath) {
    String ending = right(name, 4);
    ending.toLower();
    const char* const extensions[] = {".ppm", ".pgm", ".pbm"};
    bool known = false;
    for (const char* extension : extensions) known = known || ending == extension;
    // The report carries text and no errno, so a missing file is recognised by comparing with this
    // message.
    const String missingFile = std::strerror(ENOENT);
    String tried, why, notImageFiles;
    bool firstMissing = false, whyNotAFile = false;
    for (const char* extension : extensions) {
        String attempt;
        if (!known) attempt = name + extension;
        else if (ending == extension) attempt = name;
        else continue;
        if (Bitmap* bitmap = loadPnmFile(attempt.data)) {
            foundPath = attempt;
            lastImageRead.notImageFiles = notImageFiles;
            return bitmap;
        }
        // Something there that is no file counts as missing, with its line.
        if (lastImageRead.notAFile) {
            if (notImageFiles.length > 0) notImageFiles += '\n';
            notImageFiles += "\"" + attempt + "\" " + lastImageRead.problem + ".";
        }
        // A file that is there but does not read says more than one that is not.
        bool missing = lastImageRead.problem == missingFile;
        // With spot.ppm missing and spot.pgm broken, only spot.pgm and its reason are kept; if all
        // are missing, all are listed.
        if (tried.length == 0 || (firstMissing && !missing)) {
            tried = attempt;
            why = lastImageRead.problem;
            whyNotAFile = lastImageRead.notAFile;
            firstMissing = missing;
        } else if (missing && firstMissing) {
            tried += ", " + attempt;
        }
    }
    // Each attempt overwrote the report, so the chosen failure is put back at the end.
    lastImageRead = {why, tried, 0, 0, whyNotAFile, notImageFiles};
    return nullptr;
}
