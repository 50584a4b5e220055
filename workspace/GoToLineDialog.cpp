#include "workspace/GoToLineDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TfmGoToLine::TfmGoToLine(QWidget *parent, int lineCount, int current) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Go to Line"));
    Label1 = new QLabel(QStringLiteral("&Line number (1 to %1):").arg(lineCount), this);
    seLine = new QSpinBox(this);
    // Any whole number may be typed, its sign too: one beyond the tape goes to the nearest
    // line, as the editor's Go to Line does, rather than losing its minus sign.
    seLine->setRange(-TYPED_LIMIT, TYPED_LIMIT);
    seLine->setValue(current);
    lastLine = qMax(1, lineCount);
    Label1->setBuddy(seLine);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(seLine);
    layout->addWidget(buttons);
    seLine->selectAll(); // a number typed at once replaces the one offered
}

int TfmGoToLine::Line() const {
    return qBound(1, seLine->value(), lastLine);
}
