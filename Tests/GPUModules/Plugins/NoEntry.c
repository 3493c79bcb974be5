/* A library that exports no entry any factory looks for. */
__attribute__((visibility("default"))) int NoEntryVersion(void)
{
    return 1;
}
