/*
 * Holds an options dialog between three places a setting lives: the preferences file, the running
 * settings, and the controls. ReadOptions loads the file into the running settings; FormShow
 * copies those into the controls at each showing, so edits left by a cancelled visit disappear. OK
 * copies the boxes and radio buttons back without touching the file, while the two Apply buttons
 * take sizes, scale factor and font face. Save writes the boxes as shown beside the sizes and face
 * already applied. The hooks in NivorOptions carry changes to other windows, after the settings
 * they depend on are set.
 */
#include "settings/NivorOptions.h"

#include "settings/NivorIni.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>

TfmNivorOptions *fmNivorOptions = nullptr;

namespace NivorOptions {

// These start empty and may be called before anything is installed, so each call below tests its
// hook first; calling an empty std::function throws std::bad_function_call.
std::function<void()> ApplyConsole;
std::function<void(bool withName)> ApplyEditorFont;
std::function<void()> SelectInitialOrders;
std::function<void()> RefreshMenus;

} // namespace NivorOptions

using namespace NivorSettings;

namespace {

// The font sizes the dialog offers, and the only ones the preferences are read with.
constexpr int MIN_FONT_SIZE = 6;
// Both limits also bound the two spin boxes. Were the spin boxes narrower than what ReadOptions
// accepts, setValue would clamp a stored size and the next Apply would change it unasked.
constexpr int MAX_FONT_SIZE = 18;

// Returns the pointer it was given, typed as the widget's own class, so that a control can be
// created, placed and stored in one expression.
template <typename Widget> Widget *Place(Widget *widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// The boxes of a one-column group, one under the other.
template <typename Box> Box *Row(QGroupBox *group, const QString &caption, int row) {
    // Rows are 24 apart and 22 high, starting at 20 to clear the group's title: row 5 lies at 20 +
    // 24 * 5 = 140 and ends at 162, inside the 176 of the tallest group. The width comes from the
    // group, so the group must have its geometry before its rows are made.
    auto *box = new Box(caption, group);
    box->setGeometry(8, 20 + 24 * row, group->width() - 16, 22);
    return box;
}

void Call(const std::function<void()> &hook) {
    if (hook)
        hook();
}

} // namespace

// Each control is given a parent, which deletes it; the member pointers own nothing. The controls
// show no settings yet: that waits for FormShow.
TfmNivorOptions::TfmNivorOptions(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Nivor Options"));
    // Positions are absolute and no layout manager moves them, so the window keeps one size.
    setFixedSize(353, 402);

    RadioGroup1 = Place(new QGroupBox(QStringLiteral("Initial Orders"), this), 8, 8, 152, 72);
    rbIO1 = Row<QRadioButton>(RadioGroup1, QStringLiteral("Initial Orders 1"), 0);
    rbIO2 = Row<QRadioButton>(RadioGroup1, QStringLiteral("Initial Orders 2"), 1);
    // FormShow reaches this group through rbIO1->group(), which would be null if the buttons
    // relied on the exclusivity they get from a shared parent.
    auto *ios = new QButtonGroup(this);
    ios->addButton(rbIO1);
    ios->addButton(rbIO2);

    CheckGroup1 = Place(new QGroupBox(QStringLiteral("Toolbar"), this), 176, 8, 168, 120);
    cbSound = Row<QCheckBox>(CheckGroup1, QStringLiteral("Sound"), 0);
    cbHints = Row<QCheckBox>(CheckGroup1, QStringLiteral("Hints"), 1);
    cbRealTime = Row<QCheckBox>(CheckGroup1, QStringLiteral("Real Time"), 2);
    cbShortTanks = Row<QCheckBox>(CheckGroup1, QStringLiteral("Short Tanks"), 3);

    CheckGroup2 = Place(new QGroupBox(QStringLiteral("Other"), this), 8, 88, 160, 176);
    cbIgnoreCase = Row<QCheckBox>(CheckGroup2, QStringLiteral("Ignore Case"), 0);
    cbTeleprinter = Row<QCheckBox>(CheckGroup2, QStringLiteral("Teleprinter Sound"), 1);
    cbOpenRecent = Row<QCheckBox>(CheckGroup2, QStringLiteral("Open Recent"), 2);
    cbDigClock = Row<QCheckBox>(CheckGroup2, QStringLiteral("Digital Clock"), 3);
    cbStopBell = Row<QCheckBox>(CheckGroup2, QStringLiteral("Stop Bell"), 4);
    cbFullSpeed = Row<QCheckBox>(CheckGroup2, QStringLiteral("Full Speed"), 5);
    // The two speeds exclude each other; both unticked is the ordinary fast running.
    connect(cbRealTime, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            cbFullSpeed->setChecked(false);
    });
    // Unticking the other box emits its toggled signal with false, which its handler ignores, so
    // the pair cannot call each other endlessly.
    connect(cbFullSpeed, &QCheckBox::toggled, this, [this](bool ticked) {
        if (ticked)
            cbRealTime->setChecked(false);
    });

    ComboNivorSize = Place(new QGroupBox(QStringLiteral("Resize Nivor"), this), 176, 136, 168, 128);
    Label4 = Place(new QLabel(QStringLiteral("Scale Factor:"), ComboNivorSize), 8, 20, 80, 17);
    ComboNivorResize = Place(new QComboBox(ComboNivorSize), 88, 16, 72, 24);
    for (int sf : SCALE_FACTORS)
        ComboNivorResize->addItem(QString::number(sf));
    // Filling the list and choosing an entry both change the index. They come before the connect
    // because ComboNivorResizeChange uses seNivorFontSize, which is not created until further
    // down.
    ComboNivorResize->setCurrentIndex(1);
    connect(ComboNivorResize, &QComboBox::currentIndexChanged, this,
            [this](int index) { ComboNivorResizeChange(index); });
    Label3 = Place(new QLabel(QStringLiteral("Font Size:"), ComboNivorSize), 8, 48, 80, 17);
    seNivorFontSize = Place(new QSpinBox(ComboNivorSize), 88, 44, 72, 24);
    seNivorFontSize->setRange(MIN_FONT_SIZE, MAX_FONT_SIZE);
    buNivorApply = Place(new QPushButton(QStringLiteral("Apply"), ComboNivorSize), 40, 86, 72, 25);

    GroupBox1 = Place(new QGroupBox(QStringLiteral("Editor Font"), this), 8, 272, 336, 72);
    ComboBox2 = Place(new QComboBox(GroupBox1), 8, 24, 128, 24);
    Label2 = Place(new QLabel(QStringLiteral("Size:"), GroupBox1), 149, 28, 32, 17);
    seFontSize = Place(new QSpinBox(GroupBox1), 181, 24, 56, 24);
    seFontSize->setRange(MIN_FONT_SIZE, MAX_FONT_SIZE);
    buEditApply = Place(new QPushButton(QStringLiteral("Apply"), GroupBox1), 248, 24, 75, 25);

    buOK = Place(new QPushButton(QStringLiteral("OK"), this), 24, 360, 72, 25);
    buSave = Place(new QPushButton(QStringLiteral("Save"), this), 136, 360, 75, 25);
    cbCancel = Place(new QPushButton(QStringLiteral("Cancel"), this), 248, 360, 75, 25);
    buOK->setDefault(true);

    // The lambdas drop the checked flag that clicked carries, and naming this as context ends the
    // connections with the dialog.
    connect(buOK, &QPushButton::clicked, this, [this] { buOKClick(); });
    connect(buSave, &QPushButton::clicked, this, [this] { buSaveClick(); });
    connect(cbCancel, &QPushButton::clicked, this, [this] { buCancelClick(); });
    connect(buNivorApply, &QPushButton::clicked, this, [this] { buNivorApplyClick(); });
    connect(buEditApply, &QPushButton::clicked, this, [this] { buEditApplyClick(); });
}

void TfmNivorOptions::showEvent(QShowEvent *event) {
    FormShow();
    QDialog::showEvent(event);
}

// ---- The preferences file -------------------------------------------------------------

// A scale factor the console has no pictures for reads as 100, and initial orders it
// does not have as 2: a hand-edited file cannot leave the console or the start broken.
void TfmNivorOptions::ReadOptions(bool) {
    // Being const, the object can only be read from, so its destructor has nothing to write back.
    const NivorIni ini(NIVORPREFS_INIFILE);
    // A file that was refused is noted but does not stop the start: it reads as empty, and every
    // option below takes its default.
    if (!ini.Unread().isEmpty())
        FileLimits::Note(FileLimits::PreferencesUnread(NIVORPREFS_INIFILE, ini.Unread()));
    NivorSound::SOUND =
        ini.ReadBool(QStringLiteral("ToolBarPresets"), QStringLiteral("Sound"), true);
    // Has to be read before FULLSPEED, whose value depends on it.
    REALTIME = ini.ReadBool(QStringLiteral("ToolBarPresets"), QStringLiteral("RealTime"), false);
    HINTS = ini.ReadBool(QStringLiteral("ToolBarPresets"), QStringLiteral("Hints"), false);
    STSENABLED = ini.ReadBool(QStringLiteral("ToolBarPresets"), QStringLiteral("ShortTanks"), true);
    AUTO_OPEN_RECENT =
        ini.ReadBool(QStringLiteral("StartUp"), QStringLiteral("AutoOpenRecent"), true);
    // Accepts 3 although the dialog has buttons for 1 and 2 only; 0 or 4 becomes 2.
    IOS = ini.ReadInteger(QStringLiteral("Other"), QStringLiteral("InitialOrders"), 2);
    if (IOS < 1 || IOS > 3)
        IOS = 2;
    NivorInOut::IGNORE_CASE =
        ini.ReadBool(QStringLiteral("Other"), QStringLiteral("IgnoreCase"), true);
    NivorSound::TELEPRINTER_SOUND =
        ini.ReadBool(QStringLiteral("Other"), QStringLiteral("Teleprinter"), false);
    DIGITAL_CLOCK = ini.ReadBool(QStringLiteral("Other"), QStringLiteral("DigitalClock"), false);
    NivorSound::STOP_BELL =
        ini.ReadBool(QStringLiteral("Other"), QStringLiteral("StopBell"), false);
    // A hand-edited file that asks for both speeds gets the real one.
    FULLSPEED =
        !REALTIME && ini.ReadBool(QStringLiteral("Other"), QStringLiteral("FullSpeed"), false);
    // Font sizes within the dialog's range: a hand-edited size of millions shows no text.
    EDIT_FONT_SIZE = ini.ReadInteger(QStringLiteral("Font"), QStringLiteral("FontSize"), 9);
    // A size out of range is replaced, not clamped: 40 gives 9, not 18.
    if (EDIT_FONT_SIZE < MIN_FONT_SIZE || EDIT_FONT_SIZE > MAX_FONT_SIZE)
        EDIT_FONT_SIZE = 9;
    // The name is taken without asking whether the font is installed; FormShow deals with one that
    // is missing.
    EDIT_FONT_NAME = ini.ReadString(QStringLiteral("Font"), QStringLiteral("FontName"),
                                    QStringLiteral("Courier New"));
    SF = ini.ReadInteger(QStringLiteral("NivorFormScaleFactor"), QStringLiteral("SF"), 100);
    // Must be settled before the console's font size, whose default is worked out from SF.
    // FormShow also finds the list entry by equality, so a factor outside the list would leave an
    // earlier entry showing.
    if (!IsScaleFactor(SF))
        SF = 100;
    NIVOR_FONT_SIZE = ini.ReadInteger(QStringLiteral("NivorFormScaleFactor"),
                                      QStringLiteral("FontSize"), TeleprinterFontSize(SF));
    if (NIVOR_FONT_SIZE < MIN_FONT_SIZE || NIVOR_FONT_SIZE > MAX_FONT_SIZE)
        NIVOR_FONT_SIZE = TeleprinterFontSize(SF);
}

// The initial-orders choice is written as the dialog shows it; the running choice
// changes only with OK.
void TfmNivorOptions::WriteOptions() {
    // Opening reads the present file first, so the writes below replace single values and leave
    // the other lines in place.
    NivorIni ini(NIVORPREFS_INIFILE);
    const QString presets = QStringLiteral("ToolBarPresets");
    ini.WriteBool(presets, QStringLiteral("RealTime"), cbRealTime->isChecked());
    ini.WriteBool(presets, QStringLiteral("Sound"), cbSound->isChecked());
    ini.WriteBool(presets, QStringLiteral("Hints"), cbHints->isChecked());
    ini.WriteBool(presets, QStringLiteral("ShortTanks"), cbShortTanks->isChecked());
    ini.WriteBool(QStringLiteral("StartUp"), QStringLiteral("AutoOpenRecent"),
                  cbOpenRecent->isChecked());
    const QString other = QStringLiteral("Other");
    ini.WriteBool(other, QStringLiteral("IgnoreCase"), cbIgnoreCase->isChecked());
    ini.WriteBool(other, QStringLiteral("Teleprinter"), cbTeleprinter->isChecked());
    ini.WriteBool(other, QStringLiteral("DigitalClock"), cbDigClock->isChecked());
    ini.WriteBool(other, QStringLiteral("StopBell"), cbStopBell->isChecked());
    ini.WriteBool(other, QStringLiteral("FullSpeed"), cbFullSpeed->isChecked());
    // Taken from the setting, not the spin box: with 9 applied and 14 dialled but not applied, 9
    // is written.
    ini.WriteInteger(QStringLiteral("Font"), QStringLiteral("FontSize"), EDIT_FONT_SIZE);
    ini.WriteString(QStringLiteral("Font"), QStringLiteral("FontName"), EDIT_FONT_NAME);
    ini.WriteInteger(QStringLiteral("NivorFormScaleFactor"), QStringLiteral("SF"), SF);
    ini.WriteInteger(QStringLiteral("NivorFormScaleFactor"), QStringLiteral("FontSize"),
                     NIVOR_FONT_SIZE);
    ini.WriteInteger(other, QStringLiteral("InitialOrders"), rbIO1->isChecked() ? 1 : 2);
    // Writing now instead of leaving it to the destructor puts a failure in an error box over this
    // dialog, which stays open either way.
    ini.UpdateFileOrReport(this);
}

// ---- The dialog -----------------------------------------------------------------------

void TfmNivorOptions::FormShow() {
    // With the third initial orders chosen neither button is selected.
    rbIO1->group()->setExclusive(false);
    // An exclusive group refuses to clear its checked button, so when IOS is 3 an earlier choice
    // would remain without the switch-off around these two lines.
    rbIO1->setChecked(IOS == 1);
    rbIO2->setChecked(IOS == 2);
    rbIO1->group()->setExclusive(true);

    cbIgnoreCase->setChecked(NivorInOut::IGNORE_CASE);
    cbTeleprinter->setChecked(NivorSound::TELEPRINTER_SOUND);
    cbDigClock->setChecked(DIGITAL_CLOCK);
    cbShortTanks->setChecked(STSENABLED);
    cbHints->setChecked(HINTS);
    // These calls run the toggled handlers too. That does no harm while at most one speed is set,
    // as ReadOptions and buOKClick leave it; with both set, the later line would win.
    cbRealTime->setChecked(REALTIME);
    cbFullSpeed->setChecked(FULLSPEED);
    cbSound->setChecked(NivorSound::SOUND);
    cbOpenRecent->setChecked(AUTO_OPEN_RECENT);
    cbStopBell->setChecked(NivorSound::STOP_BELL);

    seFontSize->setValue(EDIT_FONT_SIZE);

    // The fixed-pitch fonts of this system, with the editor's own where it is installed.
    // A font the system lacks ("Courier New" on most desktops) shows as the first of the
    // list, which is what the editor falls back to; the list hides only when empty.
    const QStringList installed = QFontDatabase::families();
    QStringList families = FixedPitchFamilies(
        installed, [](const QString &family) { return QFontDatabase::isFixedPitch(family); });
    // The editor's font is offered even when it is not fixed-pitch, as long as it is installed.
    if (installed.contains(EDIT_FONT_NAME) && !families.contains(EDIT_FONT_NAME))
        families.prepend(EDIT_FONT_NAME);
    ComboBox2->clear();
    ComboBox2->addItems(families);
    // indexOf gives -1 for a missing name, which qMax turns into the first entry.
    ComboBox2->setCurrentIndex(qMax(0, int(families.indexOf(EDIT_FONT_NAME))));
    ComboBox2->setVisible(!families.isEmpty());
    standInFamily = families.contains(EDIT_FONT_NAME) ? QString() : ComboBox2->currentText();

    {
        const QSignalBlocker showing(ComboNivorResize); // showing the settings changes none
        // The list was filled from SCALE_FACTORS in order, so one index serves both; the 5 must
        // follow the length of that array.
        for (int i = 0; i < 5; ++i)
            if (SCALE_FACTORS[i] == SF)
                ComboNivorResize->setCurrentIndex(i);
    }
    // Set by hand because the blocked signal did not reach ComboNivorResizeChange.
    shownSF = SCALE_FACTORS[qMax(0, ComboNivorResize->currentIndex())];

    seNivorFontSize->setValue(NIVOR_FONT_SIZE);
}

// Changes only what the dialog shows; SF waits for Apply. Index -1 means the list has no current
// entry and must not reach the array.
void TfmNivorOptions::ComboNivorResizeChange(int index) {
    if (index < 0)
        return;
    const int sf = SCALE_FACTORS[index];
    // Compares with the size belonging to the previous factor, so shownSF may be updated only
    // afterwards.
    if (seNivorFontSize->value() == TeleprinterFontSize(shownSF))
        seNivorFontSize->setValue(TeleprinterFontSize(sf));
    shownSF = sf;
}

void TfmNivorOptions::buOKClick() {
    IOS = rbIO1->isChecked() ? 1 : 2;
    // Runs after IOS is set, since the selector is set from it.
    Call(NivorOptions::SelectInitialOrders);
    STSENABLED = cbShortTanks->isChecked();
    HINTS = cbHints->isChecked();
    REALTIME = cbRealTime->isChecked();
    FULLSPEED = cbFullSpeed->isChecked();
    // MachineChanged is called only on a real change, and after the new value is in place.
    if (NivorInOut::IGNORE_CASE != cbIgnoreCase->isChecked()) { // the reader reads anew
        NivorInOut::IGNORE_CASE = cbIgnoreCase->isChecked();
        NivorTimeline::MachineChanged();
    }
    NivorSound::SOUND = cbSound->isChecked();
    NivorSound::TELEPRINTER_SOUND = cbTeleprinter->isChecked();
    AUTO_OPEN_RECENT = cbOpenRecent->isChecked();
    DIGITAL_CLOCK = cbDigClock->isChecked();
    NivorSound::STOP_BELL = cbStopBell->isChecked();
    // Comes last so that the menus are refreshed from the new settings.
    Call(NivorOptions::RefreshMenus);
    accept();
}

void TfmNivorOptions::buSaveClick() {
    WriteOptions();
}

// Does not take back an Apply or a Save made earlier in the same visit.
void TfmNivorOptions::buCancelClick() {
    reject();
}

void TfmNivorOptions::buNivorApplyClick() {
    if (ComboNivorResize->currentIndex() >= 0)
        SF = SCALE_FACTORS[ComboNivorResize->currentIndex()];
    // Both settings are stored before the hook, which lays out the console from them.
    NIVOR_FONT_SIZE = seNivorFontSize->value();
    Call(NivorOptions::ApplyConsole);
}

void TfmNivorOptions::buEditApplyClick() {
    seFontSizeChange();
}

// Reached through the Apply button; turning the spin box alone changes no setting.
void TfmNivorOptions::seFontSizeChange() {
    EDIT_FONT_SIZE = seFontSize->value();
    // The dialog itself may be closed. The stand-in for a missing font, left as offered,
    // changes no name: the file keeps "Courier New" for the desktop that has it.
    const bool withName = !ComboBox2->isHidden() && ComboBox2->currentIndex() >= 0 &&
                          ComboBox2->currentText() != standInFamily;
    // isHidden reports only an explicit hide, so a closed dialog still counts its list as usable.
    // When false, the old name stays and the hook is told to change the size alone.
    if (withName)
        EDIT_FONT_NAME = ComboBox2->currentText();
    if (NivorOptions::ApplyEditorFont)
        NivorOptions::ApplyEditorFont(withName);
}
