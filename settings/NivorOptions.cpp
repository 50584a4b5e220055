#include "settings/NivorOptions.h"

#include <QPushButton>

TfmNivorOptions *fmNivorOptions = nullptr;

TfmNivorOptions::TfmNivorOptions(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Nivor Options"));
    setFixedSize(353, 402);
    buOK = new QPushButton(QStringLiteral("OK"), this);
    buOK->setGeometry(24, 360, 72, 25);
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
}
