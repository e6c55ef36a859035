// A unit of the library's core that shows the message window itself: the
// core does not use the dialogs, so this must not compile.
#include "znlib_msg.h"
#include "znlib_settings.h"

void ShowSettingsError()
{
    ShowErrorMsg(SettingsFileName, 0, false);
}
