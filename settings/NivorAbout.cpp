/*
 * Builds a dialog of fixed size with a picture, a read-only text and two labels that act as links.
 * A QLabel has no clicked signal, so the dialog installs itself as event filter on both labels,
 * and eventFilter turns enter, leave and button release into calls of the matching Label1 or
 * Label2 method. Those methods recolour the label through its palette or hand its caption to
 * NivorSeams::OpenAddress. The child widgets belong to the dialog, which deletes them with itself.
 */
#include "settings/NivorAbout.h"

#include "settings/NivorSeams.h"

#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// Null at start, and the constructor does not set it: the code that creates the box has to.
TfmNivorAbout *fmNivorAbout = nullptr;

namespace {

// Changes a copy of the palette and sets it back, so the label's other colours stay as they are.
void Colour(QLabel *label, const QColor &colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *Link(const QString &address, QWidget *parent, const QRect &place) {
    auto *label = new QLabel(address, parent);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    label->setGeometry(place);
    Colour(label, Qt::blue);
    return label;
}

// The caption doubles as the address, so it must be a bare host and path without a scheme;
// changing the visible text changes where the click goes.
void Open(const QLabel *label) {
    NivorSeams::OpenAddress(QStringLiteral("http://") + label->text());
}

} // namespace

TfmNivorAbout::TfmNivorAbout(QWidget *parent) : QDialog(parent, Qt::WindowStaysOnTopHint) {
    setWindowTitle(QStringLiteral("About Nivor"));
    // No layout manages the children. Their rectangles are worked out for this size, so a change
    // here means moving them too.
    setFixedSize(307, 301);

    Image1 = new QLabel(this);
    Image1->setGeometry(8, 8, 290, 190);
    Image1->setAlignment(Qt::AlignCenter);
    // The picture keeps its proportions inside the label: one of 580 by 190 becomes 290 by 95, and
    // the centre alignment shares out the rest.
    Image1->setPixmap(QPixmap(QStringLiteral(":/racks/About.png"))
                          .scaled(290, 190, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setGeometry(8, 208, 208, 48);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont small = Memo1->font();
    small.setPixelSize(11);
    Memo1->setFont(small);
    // The version is the build's, as nivor --version and the package give it.
    Memo1->setPlainText(QStringLiteral("The Nivor Simulator\nVersion " NIVOR_VERSION "\n"
                                       "Made by the Nivor project.\n\n\n\n\n\n"));

    Label2 = Link(QStringLiteral("nivor-simulator.test/tapes"), this, QRect(8, 264, 178, 17));
    Label1 = Link(QStringLiteral("nivor.test"), this, QRect(8, 280, 88, 17));
    Label1->setCursor(Qt::PointingHandCursor);
    // Both labels exist by now, which eventFilter needs because it compares the watched object
    // with both pointers.
    Label1->installEventFilter(this);
    Label2->installEventFilter(this);

    buOK = new QPushButton(QStringLiteral("OK"), this);
    buOK->setGeometry(223, 264, 75, 25);
    buOK->setDefault(true);
    connect(buOK, &QPushButton::clicked, this, [this] { buOKClick(); });
}

bool TfmNivorAbout::eventFilter(QObject *watched, QEvent *event) {
    // Means Label1 when true, and Label2 when false only once the check below has turned other
    // objects away.
    const bool first = watched == Label1;
    if (watched != Label1 && watched != Label2)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Enter:
        first ? Label1MouseEnter() : Label2MouseEnter();
        break;
    case QEvent::Leave:
        first ? Label1MouseLeave() : Label2MouseLeave();
        break;
    case QEvent::MouseButtonRelease:
        first ? Label1Click() : Label2Click();
        break;
    default:
        break;
    }
    // False lets the label go on to handle the event itself; the filter only listens.
    return false;
}

void TfmNivorAbout::buOKClick() {
    // Hides the box and ends an exec() with Accepted. The object stays alive, as the constructor
    // does not ask for deletion on close.
    accept();
}

void TfmNivorAbout::Label1Click() {
    Open(Label1);
}
void TfmNivorAbout::Label1MouseEnter() {
    Colour(Label1, Qt::red);
}
void TfmNivorAbout::Label1MouseLeave() {
    // The same blue that Link gives at the start; change both together.
    Colour(Label1, Qt::blue);
}
void TfmNivorAbout::Label2Click() {
    Open(Label2);
}
void TfmNivorAbout::Label2MouseEnter() {
    Colour(Label2, Qt::red);
}
void TfmNivorAbout::Label2MouseLeave() {
    Colour(Label2, Qt::blue);
}
