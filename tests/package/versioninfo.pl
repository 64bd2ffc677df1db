#!/usr/bin/perl
# Reads a version resource (VS_VERSIONINFO, resource type 16) as wrestool
# takes it out of a program file, on standard input, and prints what the
# system's file properties show, one line each:
#   fixed FILEVERSION PRODUCTVERSION   the numbers, as a.b.c.d
#   string BLOCK KEY=VALUE            each text of each StringFileInfo block
#   translation LANG CODEPAGE         each pair of VarFileInfo's Translation
# Each node is read by its own length, as the system does: a value out of
# its place, or a tree that does not add up, is an error (exit 1).
use strict;
use warnings;
binmode STDIN;
binmode STDOUT, ':utf8';
local $/;
my $data = <STDIN>;
die "empty resource\n" unless defined $data && length $data;

sub align4 { my ($n) = @_; return ($n + 3) & ~3; }

# One node at $off: ($length, $key, $type, $value bytes, $children start).
sub node {
    my ($off) = @_;
    die "node past the end at $off\n" if $off + 6 > length $data;
    my ($len, $vlen, $type) = unpack('v3', substr($data, $off, 6));
    die "node at $off: length $len past the end\n" if $len < 6 || $off + $len > length $data;
    my $p = $off + 6;
    my $key = '';
    while (1) {
        die "node at $off: key runs past the node\n" if $p + 2 > $off + $len;
        my $c = unpack('v', substr($data, $p, 2));
        $p += 2;
        last if $c == 0;
        $key .= chr($c);
    }
    $p = align4($p);
    my $size = $type == 1 ? 2 * $vlen : $vlen;
    die "node '$key': value runs past the node\n" if $p + $size > $off + $len;
    my $value = substr($data, $p, $size);
    return ($len, $key, $type, $value, align4($p + $size));
}

sub children {
    my ($start, $end) = @_;
    my @kids;
    my $p = $start;
    while ($p < $end) {
        my @n = node($p);
        push @kids, [$p, @n];
        $p = align4($p + $n[0]);
    }
    return @kids;
}

sub text {
    my ($bytes) = @_;
    my $s = join '', map { chr } unpack('v*', $bytes);
    $s =~ s/\0.*//s;
    return $s;
}

my ($len, $key, $type, $fixed, $kids) = node(0);
die "root key '$key', not VS_VERSION_INFO\n" unless $key eq 'VS_VERSION_INFO';
die "no fixed file information\n" unless length $fixed == 52;
my @f = unpack('V13', $fixed);
die sprintf("fixed file information's signature %08x\n", $f[0]) unless $f[0] == 0xFEEF04BD;
my $v = sub { my ($ms, $ls) = @_; join '.', $ms >> 16, $ms & 0xFFFF, $ls >> 16, $ls & 0xFFFF };
print 'fixed ', $v->($f[2], $f[3]), ' ', $v->($f[4], $f[5]), "\n";

for my $k (children($kids, $len)) {
    my ($off, $klen, $kkey, undef, undef, $kstart) = @$k;
    if ($kkey eq 'StringFileInfo') {
        for my $t (children($kstart, $off + $klen)) {
            my ($toff, $tlen, $block, undef, undef, $tstart) = @$t;
            for my $s (children($tstart, $toff + $tlen)) {
                my (undef, undef, $name, $stype, $value) = @$s;
                print "string $block $name=", text($value), "\n";
            }
        }
    } elsif ($kkey eq 'VarFileInfo') {
        for my $t (children($kstart, $off + $klen)) {
            my (undef, undef, $name, undef, $value) = @$t;
            next unless $name eq 'Translation';
            my @pairs = unpack('v*', $value);
            while (my ($lang, $cp) = splice(@pairs, 0, 2)) {
                printf "translation %04X %d\n", $lang, $cp;
            }
        }
    }
}
