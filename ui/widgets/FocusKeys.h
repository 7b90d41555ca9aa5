#pragma once

#include <functional>

class QKeyEvent;

// What a key does to the keyboard focus, as the window's own controls read it.

// Space, Return and Enter without modifiers (the keypad's Enter counts): the keys that choose a
// focused clickable control of the window's own, a card, a row or a tab, as a click does.
bool isActivationKey(const QKeyEvent *event);

// Calls click for an activation key when click is set; true when it did, and the key is then
// taken. click may delete the control the key went to.
bool clickOnActivationKey(const QKeyEvent *event, const std::function<void()> &click);

// Tab, Backtab and the arrows: the keys that can move the focus to another control.
bool isFocusMoveKey(int key);

// Whether the keyboard is moving the focus now: a focus-moving key is being delivered. Qt gives
// the focus with Tab's own reason also when it hands it on from a control disabled or hidden and
// when a dialog opens, whoever caused it; only the key tells. watchFocusKeys installs the watch on
// the application, once (it is cheap to call again), before the keys it is to see. GUI thread.
void watchFocusKeys();
bool focusKeyUnderway();
// Whether an activation key is being delivered now: a button clicked now was clicked from the
// keyboard, not by the mouse (a click gives a button the focus too). Needs the same watch.
bool activationKeyUnderway();
