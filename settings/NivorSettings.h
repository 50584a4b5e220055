// The options that hold while the program runs. The preferences file reads and writes
// them; the machine's own switches (sound, stop bell, case of the tape) live with the
// simulator's modules.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace NivorSettings {

extern bool REALTIME;          // false: pace the machine at its own speed when true
extern bool FULLSPEED;         // false: obey orders for most of each tick when true
extern bool HINTS;             // false
extern bool STSENABLED;        // false until the console is first shown
extern int IOS;                // 2: the chosen initial orders
extern bool DIGITAL_CLOCK;     // false
extern bool AUTO_OPEN_RECENT;  // true
extern int EDIT_FONT_SIZE;     // 9
extern QString EDIT_FONT_NAME; // "Courier New"
extern int SF;                 // 100: console scale factor in percent
extern int NIVOR_FONT_SIZE;    // the teleprinter's points: TeleprinterFontSize(SF)

// The preferences file, worked out by the main window at start-up.
extern QString NIVORPREFS_INIFILE;

// The five console sizes.
constexpr int SCALE_FACTORS[5] = {83, 100, 133, 150, 200};
bool IsScaleFactor(int sf);
// SF * k div 100, truncating: every console position and size.
inline int Scaled(int k) {
    return SF * k / 100;
}

// The teleprinter's size that follows the console's: 9 points at 100 percent, in the
// options dialog's range of 6 to 18.
int TeleprinterFontSize(int sf);

// The families offered for the editor: the fixed-pitch ones, "Liberation Mono" first
// where present (it stands in for "Courier New" on most desktops), then in the order
// given.
QStringList FixedPitchFamilies(const QStringList &families,
                               const std::function<bool(const QString &)> &isFixedPitch);

} // namespace NivorSettings
