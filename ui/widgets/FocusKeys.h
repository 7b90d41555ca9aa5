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
