/* A tiny plug-in library for the loader's tests: it exports the entry points the test factories look for. */

int EffectMain(int inCommand)
{
    return inCommand + 1;
}

int OtherMain(int inCommand)
{
    return inCommand + 2;
}
