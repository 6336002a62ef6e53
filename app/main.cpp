// The program Tulmor: the toolkit's application runs the application object.
#include "app/shell/tulmorwxapp.h"

wxIMPLEMENT_APP(TulmorWxApp);
