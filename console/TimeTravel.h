// The window's side of going back in time: Nivor > Step Back, Run Back, Go to Order ...,
// Save Machine State ... and Load Machine State ..., and what the console, the tape
// window and the store window show after the machine has been moved to another moment.
// The machine is moved by the simulator (NivorTimeline); the window only asks and redraws.
#pragma once

#include <QString>
#include <cstdint>

class QWidget;

namespace TimeTravel {

// Each refuses with a beep while the machine runs or loads its initial orders, or where
// there is no moment to go to; Go to Order and the machine states say why in a message.
void StepBackClick();
void RunBackClick();
void GoToOrderClick(QWidget *parent);
// The moment after n orders since Start (the store window's history goes there).
void GoToOrder(std::uint64_t n);
void SaveMachineStateClick(QWidget *parent);
void LoadMachineStateClick(QWidget *parent);

// While the machine is moved, the paper's view is held; afterwards everything on screen
// shows the new moment: tube, strips, stop light, clock, paper, the reader's line in its
// tape window, the store window and the status bar. The console connects them.
void BeforeMove();
void AfterMove();

// "3,541": how an order number is written, whatever the system's language.
QString Count(std::uint64_t n);
// "Order 3,541 of 8,919": where the machine stands in the run; empty while no run is kept.
QString PositionText();

} // namespace TimeTravel
