/*
 * Turns Qt key codes into the codes the windows' key handlers compare against, and turns filter
 * strings of alternating names and patterns split by '|' into Qt's file-dialog filter syntax.
 */
#include "desktop/qt_convert.h"

#include <QStringList>

namespace desktop {

int ToKeyCode(int qtKey) {
  // Qt's codes for letters and digits are their upper-case ASCII values, so they pass through
  // unchanged.
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  // F1 to F12 map onto consecutive codes from 0x70, so F3 gives 0x72.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 0x70 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Delete: return ui::KeyDelete;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::KeyReturn;
    case Qt::Key_Escape: return ui::KeyEscape;
    case Qt::Key_Up: return ui::KeyUp;
    case Qt::Key_Down: return ui::KeyDown;
    case Qt::Key_Left: return ui::KeyLeft;
    case Qt::Key_Right: return ui::KeyRight;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Tab: return 0x09;
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_End: return 0x23;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_Insert: return 0x2D;
    default: return 0;
  }
}

QString ToQtFilter(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  // Entries come in name|patterns pairs, and a trailing name with no patterns is dropped:
  // "A|*.a|B" gives only "A (*.a)".
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    // SkipEmptyParts keeps "*.a;;*.b" or a trailing ';' from adding an empty pattern.
    QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == "*.*") p = "*";  // Qt's "*.*" would miss files without an extension
    }
    QString name = parts[i].trimmed();
    // A name that already shows its patterns ("Text (*.txt)") keeps them once.
    if (name.endsWith(')') && name.contains('(')) name = name.left(name.lastIndexOf('(')).trimmed();
    out << name + " (" + patterns.join(' ') + ")";
  }
  return out.join(";;");
}

}  // namespace desktop
