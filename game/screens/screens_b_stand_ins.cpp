// Stand-ins for the title and the advertisement page until their own code is linked in.
#include "game/screens/advert_page.h"
#include "game/screens/title_screen.h"

namespace game {

__attribute__((weak)) void showTitleScreen() {}
__attribute__((weak)) void showAdvertPage() {}

}  // namespace game
