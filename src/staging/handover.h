// Into a network game from the lobby once its countdown has run out.
#pragma once

// Sets the game up from the lobby state and leaves the staging area for it.
void HandOverLobby();
