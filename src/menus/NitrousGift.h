#pragma once
// The first-launch nitrous gift, granted when a menu scene starts: while "GiveNitrousGift" reads 0
// it stores "GiveNitrousGift" = 1 and "NitrousGift" = 10, the nitrous every race starts with. Once
// granted it is never granted again (until every saved key is deleted), whatever "NitrousGift"
// holds by then. The game's time scale goes back to 1 at the same moment.
namespace nb {

void grantNitrousGift();

}  // namespace nb
