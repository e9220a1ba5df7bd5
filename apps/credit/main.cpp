// CREDIT.EXE: the companion program. Placeholder until the console exists.
int main() { return 0; }
