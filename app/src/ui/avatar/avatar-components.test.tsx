import { act, cleanup, fireEvent, render } from '@testing-library/react';
import { afterEach, describe, expect, it, onTestFinished, vi } from 'vitest';
import { AgentSprite } from './agent-sprite';
import { Avatar } from './avatar';
import { ComposedOctopus } from './composed-octopus';
import { GroupAvatar } from './group-avatar';
import { PixelAvatarSprite } from './pixel-avatar-sprite';

afterEach(cleanup);

const CAPTAIN =
  '{"type":"octo","body":"c10","expression":"w01","mustache":"k02","hat":"h03","necklace":"a03","pet":"p12"}';

const layers = (container: HTMLElement) => [...container.querySelectorAll<HTMLImageElement>('img[data-slot]')];
const layer = (container: HTMLElement, slot: string) =>
  container.querySelector<HTMLImageElement>(`img[data-slot="${slot}"]`)!;

function loadAs(image: HTMLImageElement, width: number) {
  Object.defineProperty(image, 'naturalWidth', { configurable: true, value: width });
  fireEvent.load(image);
}

describe('ComposedOctopus', () => {
  it('stacks the parts in drawing order and stays hidden until every layer settled', () => {
    const onAllLoaded = vi.fn();
    const { container } = render(<ComposedOctopus value={CAPTAIN} width={148} onAllLoaded={onAllLoaded} />);
    expect(layers(container).map((image) => image.dataset.slot)).toEqual([
      'body',
      'necklace',
      'expression',
      'mustache',
      'pet',
      'hat',
    ]);
    const canvas = container.querySelector<HTMLElement>('[data-octopus-state]')!;
    expect(parseFloat(canvas.style.height)).toBeCloseTo((148 * 7) / 6);
    layers(container).forEach((image) => loadAs(image, 600));
    expect(canvas.style.visibility).toBe('visible');
    expect(onAllLoaded).toHaveBeenCalledOnce();
    expect(onAllLoaded).toHaveBeenCalledWith(true, { failedSlots: [], phase: null, nativeError: null });
  });

  it('shows the rest when the hat picture is missing and reports it once', () => {
    const onAllLoaded = vi.fn();
    const { container } = render(<ComposedOctopus value={CAPTAIN} width={100} onAllLoaded={onAllLoaded} />);
    fireEvent.error(layer(container, 'hat'));
    fireEvent.error(layer(container, 'hat'));
    expect(container.querySelector<HTMLElement>('[data-octopus-state]')!.style.visibility).toBe('hidden');
    layers(container)
      .filter((image) => image.dataset.slot !== 'hat')
      .forEach((image) => loadAs(image, 600));
    expect(onAllLoaded).toHaveBeenCalledOnce();
    expect(onAllLoaded).toHaveBeenCalledWith(false, {
      failedSlots: ['hat'],
      phase: 'load',
      nativeError: expect.any(String),
    });
    expect(layer(container, 'hat').style.visibility).toBe('hidden');
    expect(layer(container, 'body').style.visibility).toBe('');
  });

  it('counts a picture with no pixels as failed to draw, and starts over for another set of parts', () => {
    const onAllLoaded = vi.fn();
    const { container, rerender } = render(
      <ComposedOctopus value='{"type":"octo","body":"c02"}' width={60} onAllLoaded={onAllLoaded} />,
    );
    loadAs(layer(container, 'body'), 0);
    expect(onAllLoaded).toHaveBeenLastCalledWith(
      false,
      expect.objectContaining({ failedSlots: ['body'], phase: 'draw' }),
    );
    rerender(<ComposedOctopus value='{"type":"octo","body":"c03"}' width={60} onAllLoaded={onAllLoaded} />);
    loadAs(layer(container, 'body'), 600);
    expect(onAllLoaded).toHaveBeenCalledTimes(2);
    expect(onAllLoaded).toHaveBeenLastCalledWith(true, expect.anything());
  });

  it('appears only once every loaded layer has decoded, and a layer that cannot decode failed to draw', async () => {
    const decodes = new Map<string, { resolve: () => void; reject: (error: Error) => void }>();
    // The test DOM has no picture decoding; the web view's is stood in by promises this test settles.
    Object.defineProperty(HTMLImageElement.prototype, 'decode', {
      configurable: true,
      value(this: HTMLImageElement) {
        return new Promise<void>((resolve, reject) => decodes.set(this.dataset.slot!, { resolve, reject }));
      },
    });
    onTestFinished(() => {
      delete (HTMLImageElement.prototype as Partial<HTMLImageElement>).decode;
    });
    const onAllLoaded = vi.fn();
    const { container } = render(
      <ComposedOctopus value='{"type":"octo","body":"c02","hat":"h03"}' width={60} onAllLoaded={onAllLoaded} />,
    );
    layers(container).forEach((image) => loadAs(image, 600));
    const canvas = container.querySelector<HTMLElement>('[data-octopus-state]')!;
    expect(canvas.style.visibility).toBe('hidden');
    await act(async () => decodes.get('body')!.resolve());
    expect(canvas.style.visibility).toBe('hidden');
    await act(async () => decodes.get('hat')!.reject(new Error('EncodingError')));
    expect(canvas.style.visibility).toBe('visible');
    expect(onAllLoaded).toHaveBeenCalledExactlyOnceWith(
      false,
      expect.objectContaining({ failedSlots: ['hat'], phase: 'draw' }),
    );
  });

  it('draws the default costume for a value that is not one and reports dropped slots', () => {
    const onDroppedSlots = vi.fn();
    const first = render(<ComposedOctopus value=" {}" width={60} />);
    expect(layers(first.container).map((image) => image.dataset.slot)).toEqual(['body', 'expression']);
    render(<ComposedOctopus value='{"type":"octo","hat":"w01"}' width={60} onDroppedSlots={onDroppedSlots} />);
    expect(onDroppedSlots).toHaveBeenCalledWith(['hat']);
  });
});

describe('PixelAvatarSprite', () => {
  it.each([
    [40, 40, 'greet'],
    [39, 40, 'still'],
    [36, 32, 'greet'],
  ])('at %i px with a minimum of %i shows %s', (size, minMotionSize, shown) => {
    const { container } = render(
      <PixelAvatarSprite skin="skin03" motion="greet" size={size} minMotionSize={minMotionSize} />,
    );
    expect(container.querySelector<HTMLElement>('[data-pixel-motion]')!.dataset.pixelMotion).toBe(shown);
    expect(container.querySelectorAll('img')).toHaveLength(shown === 'still' ? 1 : 2);
  });

  it('shows the still picture when the system asks for reduced motion', () => {
    const matchMedia = vi.fn(() => ({ matches: true, addEventListener() {}, removeEventListener() {} }));
    vi.stubGlobal('matchMedia', matchMedia);
    try {
      const { container } = render(<PixelAvatarSprite skin="skin03" motion="doze" size={80} />);
      expect(container.querySelector<HTMLElement>('[data-pixel-motion]')!.dataset.pixelMotion).toBe('still');
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('Avatar', () => {
  const form = (container: HTMLElement) =>
    container.querySelector<HTMLElement>('[data-avatar-form]')!.dataset.avatarForm;

  it.each([
    ['https://cdn.example/a.jpg', 'photo'],
    ['http://evil.example/a.jpg', 'initials'],
    ['avatar/pixel/skin05-shy.png', 'pixel'],
    [CAPTAIN, 'costume'],
    ['preset:7-2', 'pair'],
    ['', 'initials'],
  ])('draws %s as %s', (value, kind) => {
    expect(form(render(<Avatar avatar={value} name="Mira" />).container)).toBe(kind);
  });

  it('falls back to the initial when a photo fails, and frames any form', () => {
    const { container, getByText } = render(
      <Avatar avatar="https://cdn.example/a.jpg" name="mira" frame="frame07" size={44} />,
    );
    fireEvent.error(container.querySelector('img[data-cache-key]')!);
    expect(getByText('M')).toBeTruthy();
    const frame = container.querySelector<HTMLImageElement>('img[data-frame="frame07"]')!;
    expect(parseFloat(frame.style.width)).toBeCloseTo(44 / 0.7073);
  });

  it('draws the AI in its costume, its mascot colour, or the pink mascot', () => {
    expect(form(render(<Avatar kind="ai" avatar={CAPTAIN} />).container)).toBe('costume');
    expect(form(render(<Avatar kind="ai" avatar="octopus-yellow" />).container)).toBe('mascot');
    expect(form(render(<Avatar kind="ai" avatar="http://evil.example/x.png" />).container)).toBe('mascot');
  });
});

describe('AgentSprite and GroupAvatar', () => {
  it.each([
    [CAPTAIN, false, 'costume'],
    ['preset:octopus-brown', false, 'mascot'],
    ['https://cdn.example/ai.png', false, 'photo'],
    ['whatever', false, 'mascot'],
    [null, true, 'loading'],
  ])('sprite of %s (loading %s) is %s', (avatar, loading, kind) => {
    const { container } = render(<AgentSprite avatar={avatar} size={70} loading={loading} />);
    expect(container.querySelector<HTMLElement>('[data-agent-sprite]')!.dataset.agentSprite).toBe(kind);
  });

  it('falls back to the pink mascot when the agent photo fails', () => {
    const { container } = render(<AgentSprite avatar="https://cdn.example/ai.png" size={70} />);
    const image = container.querySelector('img')!;
    act(() => void fireEvent.error(image));
    expect(container.querySelector('img')!.getAttribute('src')).not.toBe('https://cdn.example/ai.png');
  });

  it('puts three members of a group one over two', () => {
    const members = ['A', 'B', 'C'].map((name) => ({ participantType: 'USER', avatar: null, displayName: name }));
    const { container } = render(<GroupAvatar members={members} collaboration size={48} />);
    const rows = [...container.querySelector('[data-group-avatar="rows"]')!.firstElementChild!.children];
    expect(rows.map((row) => row.textContent)).toEqual(['A', 'BC']);
  });
});
