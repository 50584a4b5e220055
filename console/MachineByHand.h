// What the user changes by hand while the machine stands, from the store window and the
// Nivor menu: which order comes next, and the registers. Each goes through the
// simulator's own function and is refused with the beeep while the machine works.
#pragma once

#include "simulator/NivorDebug.h"

#include <cstdint>

class QWidget;

namespace MachineByHand {

// The machine runs, or the initial orders are being placed: nothing is changed by hand.
bool MachineBusy();

// Set Next Order: the order at the address comes next, so that Reset goes on from there
// without Start reading the tape again over a mended word. Says so in the status bar;
// false (after the beeep) while the machine is busy.
bool SetNextOrder(int address);
// Nivor > Set Next Order ...: asks for the address, offering the store window's row or
// else the next order's own.
void AskNextOrder(QWidget *parent);

// A register set by hand: limbs as NivorDebug::SetRegister takes them; false (after the
// beeep) while the machine is busy.
bool SetRegister(NivorDebug::Register which, const int32_t *limbs);

} // namespace MachineByHand
