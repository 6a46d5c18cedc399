// Windows that exist from start-up with their caption but have no controls yet.
#pragma once
#include "ui/controls.h"

#define VOSKEL_EMPTY_FORM(Class, Var, Caption)                   \
  class Class : public ui::Form {                                \
   public:                                                       \
    Class() : ui::Form(#Var, Caption, 800, 600) {}               \
  };                                                             \
  extern Class* Var;

VOSKEL_EMPTY_FORM(TFormXeye, FormXeye, "Cross Eye")
VOSKEL_EMPTY_FORM(TFormMemo, FormMemo, "Notes")
VOSKEL_EMPTY_FORM(TFormSocket, FormSocket, "Network client")

#undef VOSKEL_EMPTY_FORM
