#include "workspace/GoToLineDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TfmGoToLine::TfmGoToLine(QWidget *parent, int lineCount, int current) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Go to Line"));
    Label1 = new QLabel(QStringLiteral("&Line number (1 to %1):").arg(lineCount), this);
    seLine = new QSpinBox(this);
    seLine->setRange(1, qMax(1, lineCount));
    seLine->setValue(current);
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
    return seLine->value();
}
