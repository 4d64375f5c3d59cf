using F = long;
