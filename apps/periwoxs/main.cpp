// periwoxs: the game. Placeholder until the console exists.
#include "credit_digest.h"
int main() { return kCreditDigest[0] == 0; }
