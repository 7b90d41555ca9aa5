#pragma once

class QLayout;

// Empties a layout for a rebuild: every widget leaves the screen at once (unparented and hidden
// for good) and is deleted on the next pass of the event loop; nested layouts are emptied the
// same way and deleted with their items.
void clearLayout(QLayout *layout);
