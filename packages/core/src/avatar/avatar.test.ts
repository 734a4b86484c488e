import { describe, expect, it } from 'vitest';
import type { MediaUrlPolicy } from '../media/media-url.ts';
import { avatarFrameRoom, frameBox, frameOverhang, resolveFrameId } from './avatar-frame.ts';
import { avatarJpegName, clampCropView, cropRect } from './avatar-crop.ts';
import {
  agentAvatarForm,
  avatarKey,
  parseAvatarKey,
  partnerAvatarKey,
  resolveAvatarSource,
  userAvatarForm,
} from './avatar-value.ts';
import { groupAvatarLayout, type GroupAvatarMember } from './group-avatar-layout.ts';
import { encodePixelAvatar, parsePixelAvatar, pixelSpriteLayout, shouldAnimatePixel } from './pixel-avatar.ts';

const policy: MediaUrlPolicy = { pageOrigin: 'lurq://app', standInOrigin: 'http://127.0.0.1:8787' };
const COSTUME = '{"type":"octo","body":"c10"}';

describe('avatar value', () => {
  it.each([
    ['https://x/avatar/pixel/skin03-greet.png?v=2', { kind: 'pixel', skin: 'skin03', motion: 'greet' }],
    ['avatar/pixel/skin03-dance.png', { kind: 'pixel', skin: 'skin03', motion: null }],
    ['avatar/pixel/skin14.png#a', { kind: 'pixel', skin: 'skin14', motion: null }],
    ['avatar/pixel/skin15.png', { kind: 'initials', initial: 'M' }],
    ['xavatar/pixel/skin03.png', { kind: 'initials', initial: 'M' }],
    ['avatar/pixel/skin03.pngx', { kind: 'initials', initial: 'M' }],
    [COSTUME, { kind: 'costume', value: COSTUME }],
    ['preset:7-2', { kind: 'pair', pair: 7, side: 2 }],
    ['3-1', { kind: 'pair', pair: 3, side: 1 }],
    ['preset:11-1', { kind: 'initials', initial: 'M' }],
    ['https://cdn.example/a.jpg', { kind: 'photo', url: 'https://cdn.example/a.jpg' }],
    [
      'http://127.0.0.1:8787/oss/user_avatar/a.jpg',
      { kind: 'photo', url: 'http://127.0.0.1:8787/oss/user_avatar/a.jpg' },
    ],
    ['http://evil.example/a.jpg', { kind: 'initials', initial: 'M' }],
    ['https://user:pw@cdn.example/a.jpg', { kind: 'initials', initial: 'M' }],
    ['javascript:alert(1)', { kind: 'initials', initial: 'M' }],
    [null, { kind: 'initials', initial: 'M' }],
  ])('%s', (value, form) => {
    expect(userAvatarForm(value, ' mira', policy)).toEqual(form);
  });

  it('draws an empty circle without a name', () => {
    expect(userAvatarForm(null, '  ', policy)).toEqual({ kind: 'initials', initial: null });
    expect(userAvatarForm(null, 'émile', policy)).toEqual({ kind: 'initials', initial: 'É' });
  });

  it('writes pixel values that read back', () => {
    expect(encodePixelAvatar('skin03', 'greet')).toBe('avatar/pixel/skin03-greet.png');
    expect(parsePixelAvatar(encodePixelAvatar('skin07'))).toEqual({ skin: 'skin07', motion: null });
  });

  it('resolves preset pairs and their partners', () => {
    expect(parseAvatarKey('preset:7-2')).toEqual({ pair: 7, side: 2 });
    expect(partnerAvatarKey('preset:7-2')).toBe('preset:7-1');
    expect(avatarKey(7, 1)).toBe('preset:7-1');
    expect(resolveAvatarSource('7-2', policy)).toEqual({ kind: 'pair', pair: 7, side: 2 });
    expect(parseAvatarKey('preset:7-3')).toBeNull();
    expect(partnerAvatarKey('https://cdn.example/a.jpg')).toBeNull();
  });

  it.each([
    ['octopus-brown', { kind: 'mascot', variant: 'brown' }],
    ['preset:octopus-yellow', { kind: 'mascot', variant: 'yellow' }],
    [COSTUME, { kind: 'costume', value: COSTUME }],
    ['https://cdn.example/ai.png', { kind: 'photo', url: 'https://cdn.example/ai.png' }],
    ['http://evil.example/ai.png', { kind: 'mascot', variant: 'pink' }],
    ['octopus-green', { kind: 'mascot', variant: 'pink' }],
    [null, { kind: 'mascot', variant: 'pink' }],
  ])('the AI avatar %s', (value, form) => {
    expect(agentAvatarForm(value, policy)).toEqual(form);
  });
});

describe('pixel sprite', () => {
  it.each([
    [40, undefined, true],
    [39, undefined, false],
    [36, 32, true],
    [32, 32, true],
  ])('at %i px (minimum %s) animates: %s', (size, minMotionSize, animated) => {
    expect(shouldAnimatePixel({ motion: 'greet', animate: true, reducedMotion: false, size, minMotionSize })).toBe(
      animated,
    );
  });

  it('shows the still picture without a motion, with animation off or under reduced motion', () => {
    const base = { motion: 'greet' as const, animate: true, reducedMotion: false, size: 80 };
    expect(shouldAnimatePixel({ ...base, motion: null })).toBe(false);
    expect(shouldAnimatePixel({ ...base, animate: false })).toBe(false);
    expect(shouldAnimatePixel({ ...base, reducedMotion: true })).toBe(false);
  });

  it('centres the sprite and puts the canvas 10 and 18 units before it', () => {
    const { unit, sprite, canvas } = pixelSpriteLayout(60, 0.82);
    expect(unit).toBeCloseTo(0.82);
    expect(sprite.left).toBeCloseTo((60 - 49.2) / 2);
    expect(sprite.top).toBeCloseTo((60 - 57.4) / 2);
    expect(canvas.left).toBeCloseTo(sprite.left - 8.2);
    expect(canvas.top).toBeCloseTo(sprite.top - 14.76);
    expect(canvas.width).toBeCloseTo(65.6);
    expect(canvas.height).toBeCloseTo(72.16);
  });
});

describe('frames', () => {
  it('puts the opening over a 44 px avatar', () => {
    const box = frameBox(44);
    expect(box.size).toBeCloseTo(62.2084, 3);
    expect(box.left).toBeCloseTo(-9.0855, 3);
    expect(box.top).toBeCloseTo(-9.9129, 3);
    const overhang = frameOverhang(44);
    expect(overhang.right).toBeCloseTo(9.1229, 3);
    expect(overhang.bottom).toBeCloseTo(8.2955, 3);
  });

  it.each([
    ['frame07', { top: 8, left: 12, gap: 10 }, { top: 7, left: 0, gap: 3 }],
    ['frame07', { top: 0, left: 0, gap: 0 }, { top: 15, left: 11, gap: 13 }],
    ['frame07', { top: 30, left: 30, gap: 30 }, { top: 0, left: 0, gap: 0 }],
    ['frame21', { top: 0, left: 0, gap: 0 }, { top: 0, left: 0, gap: 0 }],
    [null, { top: 0, left: 0, gap: 0 }, { top: 0, left: 0, gap: 0 }],
  ])('room for %s with paddings %o at S = 44', (frame, paddings, room) => {
    expect(avatarFrameRoom(frame, 44, paddings)).toEqual(room);
  });

  it('knows the twenty frames only', () => {
    expect(resolveFrameId('frame20')).toBe('frame20');
    expect(resolveFrameId('frame00')).toBeNull();
    expect(resolveFrameId('frame1')).toBeNull();
  });
});

describe('island avatar', () => {
  const user = (avatar: string | null, displayName = 'x'): GroupAvatarMember => ({
    participantType: 'USER',
    avatar,
    displayName,
  });
  const ai: GroupAvatarMember = { participantType: 'AI_AGENT', avatar: 'octopus-brown' };
  const names = (layout: ReturnType<typeof groupAvatarLayout>) =>
    layout.kind === 'rows' ? layout.rows.map((row) => row.map((p) => p.name)) : null;

  it.each([
    [3, [['a'], ['b', 'c']]],
    [
      4,
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    [
      6,
      [
        ['a', 'b'],
        ['c', 'd'],
      ],
    ],
    [2, [['a', 'b']]],
  ])('a collaboration group of %i shows its first members in two rows', (count, rows) => {
    const members = ['a', 'b', 'c', 'd', 'e', 'f'].slice(0, count).map((name) => user(null, name));
    expect(names(groupAvatarLayout({ members: [...members, ai], collaboration: true }))).toEqual(rows);
  });

  it.each([
    [
      'a partner',
      [user(null, 'me'), user(COSTUME, 'theo'), ai],
      null,
      { avatar: COSTUME, avatarFrame: null, name: 'theo' },
    ],
    [
      'a pending partner',
      [user(null, 'me'), ai],
      'preset:3-2',
      { avatar: 'preset:3-2', avatarFrame: null, name: null },
    ],
    ['nobody yet', [user(null, 'me'), ai], null, null],
  ])('a bare pair with %s carries the octopus as a badge', (_, members, pending, partner) => {
    expect(groupAvatarLayout({ members, pendingPartnerAvatar: pending, bare: true })).toEqual({
      kind: 'badged',
      partner,
      agentAvatar: 'octopus-brown',
    });
  });

  it.each([
    ['two costumes', [user(COSTUME), user(COSTUME), ai], null, 'sideBySide'],
    ['a costume and a preset', [user('preset:2-1'), user(COSTUME), ai], null, 'sideBySide'],
    [
      'my saved costume over a photo',
      [user('https://cdn.example/a.jpg'), user('preset:2-2'), ai],
      COSTUME,
      'sideBySide',
    ],
    ['two presets', [user('preset:2-1'), user('preset:2-2'), ai], null, 'cover'],
    ['a photo and a preset', [user('https://cdn.example/a.jpg'), user('preset:5-2'), ai], null, 'cover'],
    ['two photos', [user('https://cdn.example/a.jpg'), user('https://cdn.example/b.jpg'), ai], null, 'agent'],
    ['a solo island', [user(COSTUME), ai], null, 'agent'],
  ])('a pair island with %s', (_, members, ownCostume, kind) => {
    expect(groupAvatarLayout({ members, ownCostume }).kind).toBe(kind);
  });

  it('uses the cover of the first member wearing a preset', () => {
    expect(groupAvatarLayout({ members: [user('https://cdn.example/a.jpg'), user('preset:5-2'), ai] })).toEqual({
      kind: 'cover',
      pair: 5,
    });
  });
});

describe('avatar crop', () => {
  it.each([
    ['a wide photo without zoom', 3000, 2000, { zoom: 1, panX: 0, panY: 0 }, { x: 500, y: 0, size: 2000 }],
    ['a tall photo without zoom', 1000, 1500, { zoom: 1, panX: 0, panY: 0 }, { x: 0, y: 250, size: 1000 }],
    ['zoomed twice, centred', 3000, 2000, { zoom: 2, panX: 0, panY: 0 }, { x: 1000, y: 500, size: 1000 }],
    ['panned past the left edge', 3000, 2000, { zoom: 1, panX: 10_000, panY: 0 }, { x: 0, y: 0, size: 2000 }],
    ['zoomed past the limit', 4000, 4000, { zoom: 9, panX: 0, panY: 0 }, { x: 1500, y: 1500, size: 1000 }],
    ['a one-pixel image', 1, 1, { zoom: 1, panX: 0, panY: 0 }, { x: 0, y: 0, size: 1 }],
  ])('%s', (_, width, height, view, rect) => {
    expect(cropRect({ viewport: 352, ...view }, { width, height })).toEqual(rect);
  });

  it('clamps zoom to 1-4 and the pan so the photo covers the square', () => {
    expect(clampCropView({ viewport: 300, zoom: 0.5, panX: 500, panY: -20 }, { width: 600, height: 300 })).toEqual({
      viewport: 300,
      zoom: 1,
      panX: 150,
      panY: 0,
    });
  });

  it.each([
    ['photo.heic', 'photo.jpg'],
    ['IMG_1.PNG', 'IMG_1.jpg'],
    ['photo', 'photo.jpg'],
    ['', 'avatar.jpg'],
    [null, 'avatar.jpg'],
    ['my.trip.webp', 'my.trip.jpg'],
  ])('names the crop of %s %s', (name, jpeg) => {
    expect(avatarJpegName(name)).toBe(jpeg);
  });
});
