#pragma once

// What the status chip tells: its colour and whether its dot pulses. Hidden clears the chip.
enum class StatusKind : int { Hidden = 0, Info = 1, Working = 2, Running = 3, Done = 4, Error = 5 };
