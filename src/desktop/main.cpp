// The program: a Qt application whose windows are the control layer's forms.
#include <QApplication>

#include "desktop/front_end.h"
#include "ui/controls.h"

namespace {

// Stands in until the program's own start-up creates its windows.
class TFormDemo : public ui::Form {
 public:
  TFormDemo() : ui::Form("FormDemo", "Voskel", 480, 240) {
    BClose.OnClick = [this] { Close(); };
  }
  ui::Label LInfo{this, "LInfo", "The windows of Voskel appear here."};
  ui::Edit EName{this, "EName", "Name"};
  ui::CheckBox CbOption{this, "CbOption", "Option"};
  ui::Button BClose{this, "BClose", "Close"};
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Voskel");
  desktop::FrontEnd frontEnd;
  TFormDemo demo;
  return desktop::Run(demo);
}
