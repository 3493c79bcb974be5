/* A library that exports none of the entry points the test factories look for. */

int Unrelated(int inValue)
{
    return inValue * 2;
}
