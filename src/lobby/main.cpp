// vanto: the door program.
int main(int, char**) { return 0; }
