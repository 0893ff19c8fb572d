#pragma once
// What the fields' context menus share.

class QLineEdit;
class QMenu;
class QPoint;

namespace kx {

// "Cut" and "Copy" (with a selection) and "Paste" (with text on the clipboard).
void AddEditActions(QMenu* menu, QLineEdit* edit);
// Shows a menu that deletes itself when it closes; null does nothing.
void PopUp(QMenu* menu, const QPoint& globalPos);

} // namespace kx
