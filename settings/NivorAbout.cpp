#include "settings/NivorAbout.h"

#include <QPushButton>

TfmNivorAbout *fmNivorAbout = nullptr;

TfmNivorAbout::TfmNivorAbout(QWidget *parent) : QDialog(parent, Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("About Nivor"));
    setFixedSize(307, 301);
    buOK = new QPushButton(QStringLiteral("OK"), this);
    buOK->setGeometry(223, 264, 75, 25);
    connect(buOK, &QPushButton::clicked, this, &QDialog::accept);
}
