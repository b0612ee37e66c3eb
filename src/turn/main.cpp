// vanturn: the turn processor.
int main() { return 0; }
