#include "ProgressView.h"
#include "ProgressWindow.h"

// The module's one exported symbol (ProgressView.h); everything else in it is hidden.
extern "C" __attribute__((visibility("default"))) ProgressView*
velmora_create_progress_window_v3(ProgressSource& source, QWidget* dialog)
{
    return new ProgressWindow(source, dialog);
}
