/*
 * Context-menu helpers shared by the workspace fields: a standard set of edit actions enabled
 * according to an edit's current state, and a way to show a heap-allocated menu without the caller
 * keeping or deleting it.
 */
#include "core/ui/workspace/FieldMenus.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>

namespace kx {

void AddEditActions(QMenu* menu, QLineEdit* edit) {
    // The enabled states are read once, when the menu is built; they are not updated while the
    // menu is open.
    const bool selection = edit->hasSelectedText();
    const bool writable = !edit->isReadOnly();
    // Cut needs both a selection and a writable edit; Copy only needs a selection.
    menu->addAction(QStringLiteral("Cut"), edit, &QLineEdit::cut)->setEnabled(selection && writable);
    menu->addAction(QStringLiteral("Copy"), edit, &QLineEdit::copy)->setEnabled(selection);
    // Paste is offered only when the edit is writable and the clipboard holds non-empty text.
    menu->addAction(QStringLiteral("Paste"), edit, &QLineEdit::paste)
        ->setEnabled(writable && !QApplication::clipboard()->text().isEmpty());
}

void PopUp(QMenu* menu, const QPoint& globalPos) {
    if (!menu) return;
    // With this attribute the menu deletes itself once it closes; popup() returns at once, so the
    // caller must not use the menu afterwards.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace kx
