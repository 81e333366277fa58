#!/usr/bin/perl
# Reads `tmux capture-pane -e -p` on stdin and prints the DOS colours ("fg/bg") of the cell at
# the column and row given as arguments (1-based). SGR state carries from line to line, as
# capture-pane emits only changes.
use strict;
use warnings;
binmode STDIN, ':encoding(UTF-8)';

my ($want_col, $want_row) = @ARGV;
my @ansi_to_dos = (0, 4, 2, 6, 1, 5, 3, 7);
my ($fg, $bg, $bold) = (-1, -1, 0);    # -1: the terminal's default

sub dos_colour {
  my ($c, $is_fg) = @_;
  return $is_fg ? 7 : 0 if $c < 0;
  my $bright = $c >= 8 ? 8 : 0;
  $bright = 8 if $is_fg && $bold;
  return $ansi_to_dos[$c & 7] + $bright if $c < 16;
  return "x$c";
}

sub apply_sgr {
  my @p = split /;/, ($_[0] eq '' ? '0' : $_[0]);
  while (@p) {
    my $n = shift @p;
    $n = 0 if $n eq '';
    if ($n == 0) { ($fg, $bg, $bold) = (-1, -1, 0) }
    elsif ($n == 1) { $bold = 1 }
    elsif ($n == 22) { $bold = 0 }
    elsif ($n >= 30 && $n <= 37) { $fg = $n - 30 }
    elsif ($n >= 90 && $n <= 97) { $fg = $n - 90 + 8 }
    elsif ($n == 39) { $fg = -1 }
    elsif ($n >= 40 && $n <= 47) { $bg = $n - 40 }
    elsif ($n >= 100 && $n <= 107) { $bg = $n - 100 + 8 }
    elsif ($n == 49) { $bg = -1 }
    elsif (($n == 38 || $n == 48) && @p >= 2 && $p[0] == 5) {
      shift @p;
      my $c = shift @p;
      if ($n == 38) { $fg = $c } else { $bg = $c }
    }
  }
}

my $row = 0;
while (my $line = <STDIN>) {
  chomp $line;
  $row++;
  my $col = 0;
  while (length $line) {
    if ($line =~ s/^\e\[([0-9;]*)m//) { apply_sgr($1); next; }
    if ($line =~ s/^\e[^a-zA-Z]*[a-zA-Z]//) { next; }
    $line =~ s/^(.)//s;
    $col++;
    if ($row == $want_row && $col == $want_col) {
      print dos_colour($fg, 1), "/", dos_colour($bg, 0), "\n";
      exit 0;
    }
  }
  if ($row == $want_row) {    # trimmed: a blank cell in the default colours
    print "7/0\n";
    exit 0;
  }
}
print "none\n";
