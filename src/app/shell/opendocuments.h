#pragma once

class Module1;

// Shared procedures that open a new document window at a chosen document.

// Asks for a local HTML file and opens it; a cancel does nothing.
void OpenLocalFile(Module1& module);

// Shows the favourites dialog at the Favorites folder and returns when it has
// closed; the answer is in FavoriteChosen and NextWindowUrl. A missing
// Favorites folder is reported and counts as closing without a choice.
void ShowFavorites(Module1& module);

// ShowFavorites, then a new document window when an entry was chosen: what
// the frame's and the document window's favourites commands do.
void OpenFavorite(Module1& module);
