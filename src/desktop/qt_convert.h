// Conversions between the control layer's values and Qt's: UTF-8 text, 0x00BBGGRR
// colours, key codes and file-dialog filters.
#pragma once
#include <QColor>
#include <QString>
#include <string>

#include "ui/controls.h"

namespace desktop {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& s) { return s.toStdString(); }

inline QColor ToQColor(ui::Color c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
inline ui::Color FromQColor(const QColor& c) {
  return static_cast<ui::Color>(c.red()) | static_cast<ui::Color>(c.green()) << 8 |
         static_cast<ui::Color>(c.blue()) << 16;
}
// clDefault and clNone leave the widget's own colour.
inline bool IsRealColor(ui::Color c) { return c != ui::clDefault && c != ui::clNone; }

// A Qt key code as the windows' key handlers expect it (upper-case letters, Key* codes);
// 0 for keys no handler looks at.
int ToKeyCode(int qtKey);

// "MGF files|*.mgf;*.mgx|All files|*.*" -> "MGF files (*.mgf *.mgx);;All files (*)".
QString ToQtFilter(const std::string& filter);

}  // namespace desktop
