import { createAvatarTransferStore, type AvatarSubmitResult } from '@lurq/core';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { I18nProvider } from '../i18n/i18n';
import { useToastStore } from '../toast/toast-store';
import { useAvatarChangeFlow, type AvatarFlowOutcome } from './use-avatar-change-flow';

const COSTUME = '{"type":"octo","body":"c10"}';
const drawn: unknown[][] = [];

class FakeImage {
  naturalWidth = 3000;
  naturalHeight = 2000;
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  set src(value: string) {
    setTimeout(() => (value.includes('broken') ? this.onerror?.() : this.onload?.()), 0);
  }
}

beforeEach(() => {
  drawn.length = 0;
  vi.stubGlobal('Image', FakeImage);
  vi.stubGlobal('innerWidth', 400);
  vi.stubGlobal('innerHeight', 700);
  // jsdom has no pointer events; mouse events carry the same coordinates.
  vi.stubGlobal(
    'PointerEvent',
    class extends MouseEvent {
      pointerId: number;
      constructor(type: string, init: MouseEventInit & { pointerId?: number } = {}) {
        super(type, init);
        this.pointerId = init.pointerId ?? 1;
      }
    },
  );
  URL.createObjectURL = vi.fn((file: Blob) => `blob:${(file as File).name ?? 'camera'}`);
  URL.revokeObjectURL = vi.fn();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(
    () =>
      ({
        fillRect: () => undefined,
        drawImage: (...args: unknown[]) => void drawn.push(args.slice(1)),
      }) as unknown as CanvasRenderingContext2D,
  );
  vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation(function (this: HTMLCanvasElement, done, type) {
    done(new Blob([`${this.width}x${this.height}`], { type }));
  });
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  useToastStore.getState().reset();
});

function Harness(props: Parameters<typeof useAvatarChangeFlow>[0]) {
  const flow = useAvatarChangeFlow(props);
  return (
    <>
      <button type="button" onClick={flow.openAvatarSheet}>
        avatar
      </button>
      {flow.avatarFlow}
    </>
  );
}

function setup(
  result: AvatarSubmitResult | 'hold' = 'saved',
  currentAvatar: string | null = null,
  onOutcome?: (outcome: AvatarFlowOutcome) => void,
) {
  const submitted: { name: string; type: string }[] = [];
  const transfer = createAvatarTransferStore({
    upload: async (file, fileName) => {
      submitted.push({ name: fileName, type: file.type });
      if (result === 'hold') await new Promise(() => undefined);
      return { objectKey: 'user_avatar/k.jpg' };
    },
    saveAvatar: async () => {
      if (result === 'rejected')
        throw Object.assign(new (await import('@lurq/core')).ApiResponseError(400, 'no', null));
      if (result === 'save-failed') throw new Error('down');
    },
    currentUserNo: () => '100001',
  });
  const openRoute = vi.fn();
  render(
    <I18nProvider>
      <Harness transfer={transfer} currentAvatar={currentAvatar} openRoute={openRoute} onOutcome={onOutcome} />
    </I18nProvider>,
  );
  return { transfer, openRoute, submitted };
}

const settle = (ms = 5) => act(async () => void (await new Promise((resolve) => setTimeout(resolve, ms))));
const press = (name: string) => act(async () => void fireEvent.click(screen.getByText(name)));

async function pickPhoto(name: string) {
  await press('avatar');
  await press('Choose a photo');
  const input = screen.getByTestId('avatar-file-input') as HTMLInputElement;
  await act(
    async () => void fireEvent.change(input, { target: { files: [new File(['x'], name, { type: 'image/heic' })] } }),
  );
  await settle();
}

describe('avatar change flow', () => {
  it('crops a 3000 x 2000 photo to its centred square and uploads it as photo.jpg', async () => {
    const { submitted } = setup('saved');
    await pickPhoto('photo.heic');
    await press('Use photo');
    await settle();
    expect(drawn).toEqual([[500, 0, 2000, 2000, 0, 0, 2000, 2000]]);
    expect(submitted).toEqual([{ name: 'photo.jpg', type: 'image/jpeg' }]);
    expect(useToastStore.getState().toast?.message).toBe('Avatar updated');
  });

  it.each([
    ['rejected', "That one didn't pass review, try another"],
    ['save-failed', "Couldn't update your avatar. Please try again."],
  ] as const)('tells a %s save apart', async (result, text) => {
    setup(result);
    await pickPhoto('photo.png');
    await press('Use photo');
    await settle();
    expect(useToastStore.getState().toast?.message).toBe(text);
  });

  it('hands every ending to the page that takes them, with no toast', async () => {
    const outcomes: AvatarFlowOutcome[] = [];
    setup('rejected', null, (outcome) => outcomes.push(outcome));
    await pickPhoto('broken.png');
    await pickPhoto('photo.png');
    await press('Use photo');
    await settle();
    expect(outcomes).toEqual(['pick-failed', 'rejected']);
    expect(useToastStore.getState().toast).toBeNull();
  });

  it('keeps the photo inside the square after a drag', async () => {
    setup();
    await pickPhoto('photo.png');
    const area = screen.getByTestId('avatar-crop-area');
    await act(async () => {
      fireEvent.pointerDown(area, { clientX: 0, clientY: 0, pointerId: 1 });
      fireEvent.pointerMove(area, { clientX: 5000, clientY: 300, pointerId: 1 });
      fireEvent.pointerUp(area, { pointerId: 1 });
    });
    const photo = area.querySelector('img')!;
    expect(photo.style.left).toBe('0px');
    expect(photo.style.top).toBe('0px');
  });

  it('says so when the picture cannot be opened, and cancelling uploads nothing', async () => {
    const { submitted } = setup();
    await pickPhoto('broken.png');
    expect(useToastStore.getState().toast?.message).toBe("Couldn't open that picture.");
    await pickPhoto('photo.png');
    await press('Cancel');
    expect(screen.queryByTestId('avatar-crop-area')).toBeNull();
    expect(submitted).toEqual([]);
  });

  it('opens the costume editor with the current costume, and no sheet while an upload runs', async () => {
    const { openRoute, transfer } = setup('hold', COSTUME);
    await press('avatar');
    await press('Dress up an octopus');
    expect(openRoute).toHaveBeenCalledWith(`/costume?target=profile&initial=${encodeURIComponent(COSTUME)}`);
    void transfer.getState().submit(new Blob(['x']), 'a.jpg');
    // past the sheet's closing slide
    await settle(400);
    await press('avatar');
    expect(screen.queryByText('Choose a photo')).toBeNull();
  });

  it('offers the camera only where one exists', async () => {
    setup();
    await press('avatar');
    expect(screen.queryByText('Take a photo')).toBeNull();
    cleanup();
    vi.stubGlobal('navigator', {
      ...navigator,
      mediaDevices: {
        enumerateDevices: async () => [{ kind: 'videoinput' }],
        getUserMedia: async () => Promise.reject(Object.assign(new Error('no'), { name: 'NotAllowedError' })),
      },
    });
    setup();
    await settle();
    await press('avatar');
    await press('Take a photo');
    await settle();
    expect(useToastStore.getState().toast?.message).toBe('Camera access is off. Allow it to take a photo.');
  });
});
