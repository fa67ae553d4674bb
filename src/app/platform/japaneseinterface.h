#pragma once

// Japanese whatever the system locale: the default locale (the engine takes
// its language from it when it starts), Qt's own Japanese catalogue for its
// dialogs and menus, and the program's texts for the strings that Qt's
// catalogue lacks (the engine's among them). Call once the application object exists and
// before the engine starts. Returns false when Qt's catalogue is missing.
bool UseJapaneseInterface();
