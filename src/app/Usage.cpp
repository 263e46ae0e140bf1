/*
 * Holds the option and key tables and uses them in two ways: to print the help, and to tell
 * whether a word on the command line is itself an option. The word checks all go through
 * optionSpelledBy, so full and shortened spellings get the same answer, while usageText walks both
 * tables in order to build one string. The options are read elsewhere: the spellings, shortest
 * lengths and defaults here repeat by hand what Startup.cpp uses, so both places have to change
 * together.
 */
#include "app/Usage.h"

#include "core/CommandLine.h"

// Abbreviations: each is clear of every other option's spellings
// (UsageText.AbbreviationsStayClearOfEachOther). -he is still the height,
// so the help needs -hel.
const UsageOption usageOptions[] = {
    {"-width", 2, "N", "window width in pixels, 1 to what GL and X can hold", "480"},
    {"-height", 2, "N", "window height in pixels, 1 to what GL and X can hold", "480"},
    {"-N", 2, "", "nearest-point texture filtering", ""},
    {"-L", 2, "", "bilinear texture filtering; wins over -N", ""},
    {"-LL", 3, "", "trilinear (mipmapped) filtering; wins over -L", "on"},
    {"-mspeed", 3, "X", "degrees of rotation for a drag across the window", "160"},
    {"-FPS", 2, "", "show the frame rate in the window", "off"},
    {"-SINGLE", 2, "", "single-buffered window", "double"},
    {"-vfresnel", 4, "N", "non-zero: Fresnel term at the floor's corners, 0: centre", "1"},
    {"-abias", -1, "X", "alpha-test offset in index steps", "-0.5"},
    {"-title", 2, "TEXT", "window title", "Tarnwick -- 'H' Toggle Help Information"},
    {"-maps", 3, "", "start with the index-map view shown (key M)", "hidden"},
    {"-depth", 3, "", "start with depth shadow maps (key K)", "index maps"},
    {"-vsync", 3, "N", "0: swap at once, 1: wait for the retrace", "the driver's setting"},
    {"-seed", 3, "N", "draw the scene from N (0 to 4294967295)", "the start time"},
    {"-keys", 2, "TEXT", "type these keys after the first frame", "none"},
    {"-bench", 2, "N", "N frames at the fixed step, print the times, exit", "none"},
    {"-csv", 2, "FILE", "with -bench, every frame's time to FILE", "none"},
    {"-shot", 3, "FILE", "write the last frame to FILE as PNG, then exit", "none"},
    {"-passes", 3, "DIR", "the last frame step by step, and a sheet, into DIR", "none"},
    {"-glsl", 4, "", "draw with the shader passes (key J)", "fixed-function"},
    {"-offscreen", 2, "", "with -bench, -shot or -passes: no window, no display", "a window"},
    {"-help", 4, "", "print this text and exit (also --help)", ""},
};
// Counted here because the header declares the array without a size, and sizeof does not work on
// that.
const int usageOptionCount = sizeof usageOptions / sizeof usageOptions[0];

// usageText prints only label and meaning, so a change to keys alone does not show in the help.
// The pairs whose two cases differ (e/E, a/A, u/U, x/X) are also named by hand in the heading
// usageText prints.
const UsageKey usageKeys[] = {
    {"\x1b", "Esc", "quit"},
    {" ", "space", "pause and advance the animation one step (16.7 ms)"},
    {"Pp", "P", "pause / resume"},
    {"01234", "0 - 4", "number of lights (0: ambient light only)"},
    {"5678", "5 - 8", "number of objects (1 - 4)"},
    {"Hh", "H", "fade the help picture in / out"},
    {"Oo", "O", "frame-rate text on / off"},
    {"Ss", "S", "shadow mapping on / off"},
    {"Tt", "T", "shadow-map filter: nearest point / bilinear"},
    {"Gg", "G", "gloss mapping of the floor on / off"},
    {"Rr", "R", "reflection on / off"},
    {"Dd", "D", "confine the reflection to the floor on / off"},
    {"Ff", "F", "Fresnel weighting of the reflection on / off"},
    {"Vv", "V", "atmospheric light volumes on / off"},
    {"Ll", "L", "spot lights / parallel lights"},
    {"eE", "e / E", "view from the next / previous light, then back to the eye"},
    {"aA", "a / A", "bias of the maps drawn (alpha, or depth with depth maps) up / down by 0.5"},
    {"uU", "u / U", "texture anisotropy doubled / halved"},
    {"Mm", "M", "index-map view on / off"},
    {"Jj", "J", "shader passes / fixed-function passes (not where the index test fails)"},
    {"Kk", "K", "index shadow maps / depth shadow maps"},
    {"xX", "x / X", "the frame up to its next / previous step, past the ends live again"},
    {"Ww", "W", "write the window to tarnwick-0001.png (the next free number)"},
};
const int usageKeyCount = sizeof usageKeys / sizeof usageKeys[0];

// Returns the first row that fits, in table order, so the shortest lengths must keep the spellings
// apart: -ma finds -maps and -ms finds -mspeed, as both need 3 characters. The result points into
// the table and is not the caller's to free.
const UsageOption* optionSpelledBy(const String& word) {
    for (int i = 0; i < usageOptionCount; ++i)
        if (word.abbreviates(usageOptions[i].name, usageOptions[i].minLength))
            return &usageOptions[i];
    return nullptr;
}

// Gives the end of a sentence without a full stop: checkTextValue in Startup.cpp puts the option
// and the quoted value before it and the ending after it.
String optionAsValueProblem(const String& value) {
    if (!optionSpelledBy(value)) return String();
    return "is an option (was the value left out?)";
}

bool spellsUnattendedOption(const String& word) {
    const UsageOption* option = optionSpelledBy(word);
    if (!option) return false;
    // The row's full name is compared, so -b counts as -bench. It has to be a String, since ==
    // between two char pointers would compare addresses.
    String name = option->name;
    return name == "-bench" || name == "-shot" || name == "-csv" || name == "-passes";
}

// Takes nothing from the list, so it must run before the options are consumed; readOptions calls
// it first.
bool namesUnattendedOption(const CommandLine& commandLine) {
    for (int i = 1; i < commandLine.count; ++i)
        if (spellsUnattendedOption(commandLine.args[i])) return true;
    return false;
}

int takeHelpRequest(CommandLine& commandLine) {
    int asked = commandLine.takeFlag("-help", 4);
    // Runs even when -help was found, so both spellings are taken. 6 is the whole length of
    // --help, so no shorter form passes.
    return asked + commandLine.takeFlag("--help", 6);
}

namespace {

// text, then blanks up to width (at least one).
String padded(const String& text, int width) {
    String line = text;
    // The blank is added before the width is tested, so text that already fills its column stays
    // apart from the next: 17 characters at width 17 become 18.
    do line += ' ';
    while (line.length < width);
    return line;
}

}  // namespace

String usageText() {
    String text = "Usage: tarnwick [options] [GLUT options]\n\n";
    text += "Options, with the shortest abbreviation each takes and the default.\n";
    text += "Each is read once (the first occurrence wins); a number that is not one,\n";
    text += "or out of range, gives the default and a line saying so. What is left\n";
    text += "goes to GLUT, which sees only as many leading words as are left: put\n";
    text += "GLUT's options (-geometry, -display) first.\n";
    for (int i = 0; i < usageOptionCount; ++i) {
        const UsageOption& option = usageOptions[i];
        String spelling = String("  ") + option.name;
        // Looks at the first character, so value, like defaultText below, must be "" and not null
        // when there is nothing to show.
        if (option.value[0]) spelling = spelling + " " + option.value;
        String shortest = option.name;
        // A length of 2 turns -width into (-w); the -1 of -abias is raised to 1 and shows as (-).
        shortest.setLength(option.minLength < 1 ? 1 : option.minLength);
        String line = padded(spelling, 17) + padded("(" + shortest + ")", 9) + option.meaning;
        if (option.defaultText[0]) {
            // For -FPS, 59 columns, 2 for the separator and 12 for this tail make 73, so it stays
            // on the line; for -width, 77 + 2 + 12 = 91 wraps. The 26 blanks of a wrapped line are
            // the columns above, 17 + 9, and must change with them.
            String tail = String("default: ") + option.defaultText;
            // Past 79 columns the default goes under the meaning.
            if (line.length + 2 + tail.length > 79) line = line + ",\n" + padded("", 26);
            else line += "; ";
            line += tail;
        }
        text = text + line + '\n';
    }
    text += "\nKeys (letters in either case, except the pairs e/E, a/A, u/U, x/X):\n";
    for (int i = 0; i < usageKeyCount; ++i)
        text = text + padded(String("  ") + usageKeys[i].label, 10) + usageKeys[i].meaning + '\n';
    text += "\nMouse: left drag turns the scene; right drag: across, the light cone;\n";
    text += "up and down, the eye distance.\n";
    text += "\nImages: spot, spot2, object, floor.ppm, floor.pgm and help (.ppm, .pgm\n";
    text += "or .pbm) are read from the working folder. Run the program in build/data\n";
    text += "(scripts/run does) or through the installed launcher, which changes there.\n";
    text += "-shot, -csv, -passes and W write in the folder the program was started from.\n";
    return text;
}
