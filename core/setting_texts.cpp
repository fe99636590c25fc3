/*
 * Builds each text by walking settingTable, so a new row there appears in every one of them
 * without an edit here. A row's kind (number, mode or flag) chooses its wording, and defaults come
 * from settingDefault, so they follow the initialisers in Settings. Small helpers turn values,
 * ranges and flags into text, and nothing is kept between calls. The table's strings go into XML,
 * HTML and Markdown as they stand, so they must be free of quotes, angle brackets, ampersands and
 * vertical bars.
 */
#include "core/setting_texts.h"

#include "core/settings.h"

namespace {

std::string number(int32_t n)
{
    // Room for the longest value, "-2147483648", and its terminator.
    char text[settingTextSize];
    settingText(n, text);
    return text;
}

// "10-100 (5)", "0-3" or "0/1".
std::string rangeText(const SettingInfo& s, const char* dash)
{
    // The caller chooses the dash, so that the manual can pass roff's en dash where Markdown takes
    // a hyphen.
    const std::string span = number(s.range.minimum) + dash + number(s.range.maximum);
    switch (s.kind) {
    case SettingKind::number:
        return span + " (" + number(s.range.step) + ")";
    case SettingKind::mode:
        return span;
    case SettingKind::flag:
        break;
    }
    return "0/1";
}

// "-zoom N", "-mode M" or "-lighting, -no-lighting".
std::string flagText(const SettingInfo& s, const char* dash)
{
    std::string flag = dash;
    flag += s.option;
    switch (s.kind) {
    case SettingKind::number:
        return flag.append(" N");
    case SettingKind::mode:
        return flag.append(" M");
    case SettingKind::flag:
        break;
    }
    // A flag lists both forms, since one that is on by default can only be changed through the
    // second.
    return flag.append(", ").append(dash).append("no").append(dash).append(s.option);
}

// Escapes a text for roff: hyphens as \-.
std::string roff(const std::string& text)
{
    std::string out;
    // Backslashes pass unchanged, so escape a text once only: a second run would put another
    // backslash before each hyphen.
    for (char c : text)
        out += c == '-' ? std::string("\\-") : std::string(1, c);
    return out;
}

} // namespace

std::string settingFlagsHelp()
{
    std::string help;
    for (const SettingInfo& s : settingTable) {
        std::string line = "  " + flagText(s, "-");
        // Pads to 28 characters so that the meanings line up; a longer flag still gets one space.
        // "  -zoom N" has 9 characters and gets 19 spaces.
        line.append(line.size() < 28 ? 28 - line.size() : 1, ' ');
        std::string detail;
        if (s.kind == SettingKind::flag)
            detail = settingDefault(s) ? "on by default" : "off by default";
        else
            detail = number(s.range.minimum) + "-" + number(s.range.maximum) + ", default " + number(settingDefault(s));
        // Replaces the plain range set just above, because the mode's text also offers the name:
        // "0-3 or the name, default 1".
        if (s.kind == SettingKind::mode)
            detail = "0-" + number(resolutionCount - 1) + " or the name, default " + number(settingDefault(s));
        help += line + s.meaning + " (" + detail + ")\n";
    }
    return help;
}

std::string settingsMarkdownTable()
{
    std::string table = "| Setting | Default | Range (step) | Command line | Meaning |\n|---|---|---|---|---|\n";
    // The cells must keep the order of the heading row.
    for (const SettingInfo& s : settingTable)
        table += std::string("| `") + s.name + "` | " + number(settingDefault(s)) + " | " + rangeText(s, "-") +
                 " | `" + flagText(s, "-") + "` | " + s.meaning + " |\n";
    return table;
}

std::string settingsManTable()
{
    std::string list;
    for (const SettingInfo& s : settingTable) {
        const std::string flag = roff(std::string("-") + s.option);
        switch (s.kind) {
        case SettingKind::number:
            list += ".TP\n.BI " + flag + " \" N\"\n";
            break;
        case SettingKind::mode:
            list += ".TP\n.BI " + flag + " \" M\"\n";
            break;
        case SettingKind::flag:
            // .BR alternates bold and roman, so the quoted comma between the two bold flags has to
            // be an argument of its own.
            list += ".TP\n.BR " + flag + " \", \" " + roff(std::string("-no-") + s.option) + "\n";
            break;
        }
        std::string meaning = s.meaning;
        // Makes a capital by ASCII arithmetic ('p' becomes 'P'), so every meaning in the table
        // must begin with a letter from a to z.
        meaning[0] = static_cast<char>(meaning[0] - 'a' + 'A');
        std::string range = rangeText(s, "\\(en");
        if (s.kind == SettingKind::number)
            range = number(s.range.minimum) + "\\(en" + number(s.range.maximum) + " in steps of " + number(s.range.step);
        // The range is joined as it is, being roff text already; the meaning and the default are
        // plain text and are escaped first.
        list += roff(meaning) + " (" + s.name + ": default " + roff(number(settingDefault(s))) + ", " + range + ").\n";
    }
    return list;
}

// The panel keeps within 700 pixels' height, as xscreensaver's own hacks
// do: the sliders in two columns (the list under the second), the check
// boxes side by side, and a short description.
std::string xscreensaverConfig()
{
    // Pieces are gathered by kind, because the panel groups them differently from the table's
    // order. There are enough slots even if every row were a slider.
    std::string sliders[settingCount], list, checks;
    int sliderCount = 0;
    for (const SettingInfo& s : settingTable) {
        const std::string id = s.option;
        switch (s.kind) {
        case SettingKind::number:
            // xscreensaver puts the slider's value in place of the %, which gives for example
            // "-zoom 80".
            sliders[sliderCount++] = "      <number id=\"" + id + "\" type=\"slider\" arg=\"-" + id + " %\"\n" +
                                     "              _label=\"" + s.title + "\" _low-label=\"" +
                                     number(s.range.minimum) + "\" _high-label=\"" + number(s.range.maximum) +
                                     "\"\n              low=\"" + number(s.range.minimum) + "\" high=\"" +
                                     number(s.range.maximum) + "\" default=\"" + number(settingDefault(s)) + "\"/>\n";
            break;
        case SettingKind::mode:
            list += "      <select id=\"" + id + "\">\n";
            for (int i = 0; i < resolutionCount; ++i) {
                const std::string label = ResolutionTable[i].label;
                list += "        <option id=\"" + id + number(i) + "\" _label=\"" + s.title + " " + label + "\"";
                // The default entry adds nothing to the command; any other passes its label, as in
                // "-mode 800x600x32".
                if (i != settingDefault(s))
                    list += " arg-set=\"-" + id + " " + label + "\"";
                list += "/>\n";
            }
            list += "      </select>\n";
            break;
        case SettingKind::flag:
            // Only the state that differs from the default adds an argument: lighting passes
            // -no-lighting when unchecked, colour passes -colour when checked.
            checks += "    <boolean id=\"" + id + "\" _label=\"" + s.title + "\" " +
                      (settingDefault(s) ? "arg-unset=\"-no-" : "arg-set=\"-") + id + "\"/>\n";
            break;
        }
    }
    // Rounds up, so the left column takes the odd slider: five sliders split into 3 and 2, with
    // the mode list below the 2.
    const int leftColumn = (sliderCount + 1) / 2;
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
                      "<screensaver name=\"quillane\" _label=\"Quillane\">\n\n"
                      "  <command arg=\"-root\"/>\n\n"
                      "  <hgroup>\n    <vgroup>\n";
    // The column break comes before the first slider of the right column. With one slider or none
    // it is never reached, and the tags still balance.
    for (int i = 0; i < sliderCount; ++i)
        xml += (i == leftColumn ? "    </vgroup>\n    <vgroup>\n" : "") + sliders[i];
    xml += list + "    </vgroup>\n  </hgroup>\n\n  <hgroup>\n" + checks +
           "    <boolean id=\"showfps\" _label=\"Show frame rate\" arg-set=\"-fps\"/>\n"
           "  </hgroup>\n\n"
           "  <_description>\n"
           "Iterated-function-system fractals drawn by the chaos game. Each figure\n"
           "deforms a little every second frame and in time morphs into one of\n"
           "seventeen presets. Settings not chosen here are those of \"quillane /c\".\n"
           "  </_description>\n"
           "</screensaver>\n";
    return xml;
}

std::string settingsPanelHtml()
{
    std::string html;
    for (const SettingInfo& s : settingTable) {
        const std::string name = s.name;
        // The label and the output find their control through this id, and the setting's name
        // keeps it unique on the panel.
        const std::string id = "setting-" + name;
        const std::string value = number(settingDefault(s));
        html += "<div class=\"setting\">\n";
        switch (s.kind) {
        case SettingKind::number:
            html += "  <label for=\"" + id + "\">" + s.title + "</label>\n  <input type=\"range\" id=\"" + id +
                    "\" data-setting=\"" + name + "\" min=\"" + number(s.range.minimum) + "\" max=\"" +
                    number(s.range.maximum) + "\" step=\"" + number(s.range.step) + "\" value=\"" + value +
                    "\">\n  <output for=\"" + id + "\">" + value + "</output>\n";
            break;
        case SettingKind::mode:
            html += "  <label for=\"" + id + "\">" + s.title + "</label>\n  <select id=\"" + id +
                    "\" data-setting=\"" + name + "\">\n";
            // The option's value is the index that Res holds; the label is only what the user
            // sees.
            for (int i = 0; i < resolutionCount; ++i)
                html += "    <option value=\"" + number(i) + "\"" + (i == settingDefault(s) ? " selected" : "") + ">" +
                        ResolutionTable[i].label + "</option>\n";
            html += "  </select>\n";
            break;
        case SettingKind::flag:
            // The check box sits inside its label, so it needs no "for" to be tied to it.
            html += "  <label><input type=\"checkbox\" id=\"" + id + "\" data-setting=\"" + name + "\"" +
                    (settingDefault(s) ? " checked" : "") + "> " + s.title + "</label>\n";
            break;
        }
        html += std::string("  <p class=\"meaning\">") + s.meaning + "</p>\n</div>\n";
    }
    return html;
}
