#pragma once

// Maps the fonts the forms are designed with onto installed ones: the
// Japanese Gothic faces onto Noto CJK or IPA, Arial onto Liberation Sans.
void InstallFontSubstitutions();
