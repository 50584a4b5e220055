// Nivor > Go to Order ...: the moment of the run to go to, as a number of orders since Start.
#pragma once

#include <QDialog>
#include <cstdint>

class QLabel;
class QLineEdit;

class TGoToOrderDialog : public QDialog {
  public:
    // Offers the moments first to furthest, starting with now.
    TGoToOrderDialog(QWidget *parent, std::uint64_t first, std::uint64_t furthest,
                     std::uint64_t now);

    // The order number in text, between first and furthest: digits, with commas or blanks
    // between them as the status bar writes them ("3,541"). False with the reason in words.
    static bool ReadOrderNumber(const QString &text, std::uint64_t first, std::uint64_t furthest,
                                std::uint64_t &number, QString &why);

    // The number chosen, once the dialog is accepted.
    std::uint64_t Chosen() const { return chosen_; }

    QLabel *Label1;
    QLineEdit *OrderEdit;

  public:
    // OK: a number that names no moment of the run is told, and the dialog stays open.
    void accept() override;

  private:
    std::uint64_t first_, furthest_, chosen_;
};
