/*
 * Collects a search text and its replacement and passes them to fmMain, which does the finding and
 * replacing. The click handlers read the fields at the moment of the click, so the dialog keeps no
 * copy of a search and no place in the tape.
 */
#include "workspace/ReplaceDialog.h"

#include "workspace/Edit.h"
#include "workspace/Main.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmReplace::TfmReplace(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Replace"));
    edFind = new QLineEdit(this);
    edReplace = new QLineEdit(this);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Fi&nd:"), edFind);
    fields->addRow(QStringLiteral("Replace &with:"), edReplace);

    auto *buttons = new QDialogButtonBox(this);
    // The action role neither accepts nor rejects, so a click on one of these three leaves the
    // dialog open.
    buFindNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    buReplace = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
    buReplaceAll = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
    // The standard Close button has the reject role: its click arrives through the box's rejected
    // signal below.
    buClose = buttons->addButton(QDialogButtonBox::Close);
    // Enter finds the next match, as in the Find box.
    buFindNext->setDefault(true);
    connect(buFindNext, &QPushButton::clicked, this, [this] { buFindNextClick(); });
    connect(buReplace, &QPushButton::clicked, this, [this] { buReplaceClick(); });
    connect(buReplaceAll, &QPushButton::clicked, this, [this] { buReplaceAllClick(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Closed by its button, Esc or the window's close box: the keys go back to the tape.
    connect(this, &QDialog::finished, this, [] { ReturnToTape(fmEditFront); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

// Sets the find box alone; edReplace keeps what it held.
void TfmReplace::ShowWith(const QString &text) {
    edFind->setText(text);
    BringForward(this);
    edFind->setFocus(Qt::OtherFocusReason);
    // With the text selected, the first character typed replaces it.
    edFind->selectAll();
}

void TfmReplace::buFindNextClick() {
    fmMain->FindInFront(edFind->text(), true);
}

void TfmReplace::buReplaceClick() {
    fmMain->ReplaceInFront(edFind->text(), edReplace->text());
}

void TfmReplace::buReplaceAllClick() {
    fmMain->ReplaceAllInFront(edFind->text(), edReplace->text());
}
