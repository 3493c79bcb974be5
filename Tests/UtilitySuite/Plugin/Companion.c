/* A library that does nothing but exist beside another. */
int CompanionAnswer(void)
{
    return 42;
}
