#!/usr/bin/perl
# Writes a ZOO or PAK archive holding the given files, stored without compression, for the
# tests: Debian has no tool that writes either format.
#   write_archive.pl zoo|pak ARCHIVE [--method N] [--damage NAME] FILE...
# --method: the method byte of every PAK member (2 = stored, 11 = PAK's "distilled");
# --damage: that member's data is stored with one byte changed, so its check fails.
use strict;
use warnings;

my ($kind, $archive, @args) = @ARGV;
my ($method, $damage) = (2, '');
my @files;
while (@args) {
  my $a = shift @args;
  if ($a eq '--method') { $method = shift @args; }
  elsif ($a eq '--damage') { $damage = shift @args; }
  else { push @files, $a; }
}

sub crc16 {  # the CRC of ARC and ZOO: polynomial 0xA001, reflected, start 0
  my $crc = 0;
  for my $byte (unpack 'C*', $_[0]) {
    $crc ^= $byte;
    for (1 .. 8) { $crc = $crc & 1 ? ($crc >> 1) ^ 0xA001 : $crc >> 1; }
  }
  return $crc;
}

sub slurp {
  open my $fh, '<:raw', $_[0] or die "$_[0]: $!";
  local $/;
  my $data = <$fh>;
  return defined $data ? $data : '';
}

my ($dos_date, $dos_time) = ((2024 - 1980) << 9 | 1 << 5 | 2, 12 << 11 | 34 << 5);
my @members;
for my $f (@files) {
  (my $name = $f) =~ s{.*/}{};
  my $data = slurp($f);
  my $stored = $data;
  substr($stored, 0, 1) = chr(ord(substr($stored, 0, 1)) ^ 0x20) if $name eq $damage && length $data;
  push @members, [$name, $data, $stored];
}

my $out = '';
if ($kind eq 'pak') {
  for my $m (@members) {
    my ($name, $data, $stored) = @$m;
    $out .= pack('CCa13VvvvV', 0x1A, $method, $name, length $stored, $dos_date, $dos_time,
                 crc16($data), length $data) . $stored;
  }
  $out .= pack('CC', 0x1A, 0);
} elsif ($kind eq 'zoo') {
  my $tag = 0xFDC4A7DC;
  my $start = 42;
  $out = pack('a20VVVCCCVvC', "ZOO 2.10 Archive.\x1A", $tag, $start, -$start & 0xFFFFFFFF, 2, 0, 1,
              0, 0, 0);
  my $entry_size = 51;
  my $pos = $start;
  for my $m (@members) {
    my ($name, $data, $stored) = @$m;
    my $data_pos = $pos + $entry_size;
    my $next = $data_pos + length $stored;
    $out .= pack('VCCVVvvvVVCCCCVva13', $tag, 1, 0, $next, $data_pos, $dos_date, $dos_time,
                 crc16($data), length $data, length $stored, 1, 0, 0, 0, 0, 0, $name) . $stored;
    $pos = $next;
  }
  # The chain ends with an entry whose "next" is 0.
  $out .= pack('VCCVVvvvVVCCCCVva13', $tag, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, '');
} else {
  die "usage: write_archive.pl zoo|pak ARCHIVE [--method N] [--damage NAME] FILE...\n";
}
open my $fh, '>:raw', $archive or die "$archive: $!";
print $fh $out;
close $fh or die "$archive: $!";
