#pragma once

#include <QString>

class QTextEdit;

namespace kx {

// Shows a mini help as the program does everywhere: its first line (the
// one-line description) in bold, the rest plain.
void ShowMiniHelpText(QTextEdit& edit, const QString& text);

} // namespace kx
