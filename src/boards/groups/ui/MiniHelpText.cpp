/*
 * Puts a mini help into a text edit with one block per line: the first line in bold, the rest in
 * normal weight.
 */
#include "MiniHelpText.h"

#include <QStringList>
#include <QTextCursor>
#include <QTextEdit>

namespace kx {

void ShowMiniHelpText(QTextEdit& edit, const QString& text) {
    edit.clear();
    QTextCursor cursor(edit.document());
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QTextCharFormat format;
        format.setFontWeight(i == 0 ? QFont::Bold : QFont::Normal);
        if (i > 0) cursor.insertBlock();
        cursor.insertText(lines[i], format);
    }
}

} // namespace kx
