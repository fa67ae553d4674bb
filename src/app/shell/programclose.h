#pragma once

class Module1;

// Ends the run as a click on the frame's close box does: open menus and
// modal dialogs are cancelled, the pages that ask before they go are asked,
// the frame closes (saving its placement) and the program ends with exit
// code 0; a page the user keeps keeps the program running. Before the frame
// was first shown there is no placement to save and the program just ends.
void CloseAsTheCloseBox(Module1& module);
