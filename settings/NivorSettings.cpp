/*
 * Gives the options their starting values and works out the font and scale choices from what the
 * caller passes in.
 */
#include "settings/NivorSettings.h"

namespace NivorSettings {

bool REALTIME = false;
bool FULLSPEED = false;
bool HINTS = false;
bool STSENABLED = false;
int IOS = 2;
bool DIGITAL_CLOCK = false;
bool AUTO_OPEN_RECENT = true;
int EDIT_FONT_SIZE = 9;
QString EDIT_FONT_NAME = QStringLiteral("Courier New");
int SF = 100;
int NIVOR_FONT_SIZE = 9;
QString NIVORPREFS_INIFILE;

int TeleprinterFontSize(int sf) {
    // Adding 50 rounds to the nearest point before the bounds apply: 83 percent gives 797 / 100 =
    // 7, and 200 gives 1850 / 100 = 18.
    return qBound(6, (9 * sf + 50) / 100, 18);
}

QStringList FixedPitchFamilies(const QStringList &families,
                               const std::function<bool(const QString &)> &isFixedPitch) {
    const QString preferred = QStringLiteral("Liberation Mono");
    QStringList fixed;
    for (const QString &family : families)
        if (family != preferred && isFixedPitch(family))
            fixed << family;
    // Left out of the loop above, so that it is not listed twice.
    if (families.contains(preferred) && isFixedPitch(preferred))
        fixed.prepend(preferred);
    return fixed;
}

bool IsScaleFactor(int sf) {
    for (int f : SCALE_FACTORS)
        if (f == sf)
            return true;
    return false;
}

} // namespace NivorSettings
