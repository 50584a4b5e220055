// The options dialog: every option, the console's size and font, the editor font. It
// reads the options from the preferences file at start-up and writes them on Save.
#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace NivorOptions {

// What the dialog does to the windows of the workspace, installed by the main window.
// The console windows laid out again for SF, its output in NIVOR_FONT_SIZE, the tubes
// redrawn in full.
extern std::function<void()> ApplyConsole;
// The editor font (EDIT_FONT_SIZE, and EDIT_FONT_NAME when withName) given to every
// window whose hint ends in ".txt".
extern std::function<void(bool withName)> ApplyEditorFont;
// The main window's initial-orders selector set to IOS.
extern std::function<void()> SelectInitialOrders;
// The main window's UpdateMenus.
extern std::function<void()> RefreshMenus;

} // namespace NivorOptions

class TfmNivorOptions : public QDialog {
  public:
    explicit TfmNivorOptions(QWidget *parent = nullptr);

    // The options from the preferences file into their settings; the argument has no
    // effect.
    void ReadOptions(bool unused);
    // The options into the preferences file: the boxes as the dialog shows them, the
    // sizes, the font face and the scale factor as last applied.
    void WriteOptions();

    void FormShow();
    void buOKClick();
    void buSaveClick();
    void buCancelClick();
    void buNivorApplyClick();
    void buEditApplyClick();
    void seFontSizeChange();

    QGroupBox *RadioGroup1, *CheckGroup1, *CheckGroup2, *ComboNivorSize, *GroupBox1;
    QRadioButton *rbIO1, *rbIO2;
    QCheckBox *cbSound, *cbHints, *cbRealTime, *cbShortTanks, *cbFullSpeed;
    QCheckBox *cbIgnoreCase, *cbTeleprinter, *cbOpenRecent, *cbDigClock, *cbStopBell;
    QLabel *Label4, *Label3, *Label2;
    QComboBox *ComboNivorResize, *ComboBox2;
    QSpinBox *seNivorFontSize, *seFontSize;
    QPushButton *buNivorApply, *buEditApply, *buOK, *buSave, *cbCancel;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    // A teleprinter size that follows the console's goes on following it when another
    // scale factor is chosen; a size of the user's own stays.
    void ComboNivorResizeChange(int index);
    int shownSF = 100;     // the scale factor the list showed before its change
    QString standInFamily; // offered for an editor font this system lacks
};

extern TfmNivorOptions *fmNivorOptions;
