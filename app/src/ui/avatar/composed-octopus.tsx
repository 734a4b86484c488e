import {
  CANVAS_RATIO,
  COSTUME_Z_ORDER,
  decodeCostumeDetailed,
  defaultCostume,
  encodeCostume,
  type Costume,
  type CostumeSlotKey,
} from '@lurq/core';
import { useEffect, useMemo, useRef, useState, type CSSProperties, type SyntheticEvent } from 'react';
import { useLatest } from '../hooks/use-latest';
import { costumePartImage } from './art';

export interface ComposedOctopusReport {
  failedSlots: CostumeSlotKey[];
  /** Where the first failure happened: fetching the picture, or drawing it once fetched. */
  phase: 'load' | 'draw' | null;
  nativeError: string | null;
}

export interface ComposedOctopusProps {
  /** A decoded costume; wins over `value`. */
  costume?: Costume | null;
  /** A costume value; one that does not decode draws the default costume. */
  value?: string | null;
  width: number;
  /** Called once per drawing, after every layer loaded or failed. */
  onAllLoaded?: (allLoaded: boolean, report: ComposedOctopusReport) => void;
  /** Slots of `value` that named no part of their slot (for analytics). */
  onDroppedSlots?: (slots: CostumeSlotKey[]) => void;
  tintColor?: string;
  /** The layers zoom in one after another, 80 ms apart, instead of appearing together once all are loaded. */
  assemble?: boolean;
  /** The colour behind the canvas. */
  surface?: string;
  label?: string;
}

interface Layer {
  slot: CostumeSlotKey;
  src: string | null;
}

const ASSEMBLE_STEP_MS = 80;

/** The octopus in its costume: one picture per worn slot, stacked in drawing order over the whole canvas. */
export function ComposedOctopus(props: ComposedOctopusProps) {
  const { costume: given, value, onDroppedSlots } = props;
  const decoded = useMemo(() => (given ? null : decodeCostumeDetailed(value)), [given, value]);
  const costume = given ?? decoded?.costume ?? defaultCostume();
  const dropped = decoded?.droppedSlots.join(',') ?? '';
  const reportDropped = useLatest(onDroppedSlots);
  useEffect(() => {
    if (dropped) reportDropped.current?.(dropped.split(',') as CostumeSlotKey[]);
  }, [dropped, reportDropped]);

  const drawingKey = encodeCostume(costume);
  const layers = useMemo<Layer[]>(() => {
    const parts: Costume = JSON.parse(drawingKey) as Costume;
    return COSTUME_Z_ORDER.filter((slot) => parts[slot]).map((slot) => ({
      slot,
      src: costumePartImage(parts[slot]!),
    }));
  }, [drawingKey]);
  // A new set of parts is a new drawing: its own loading, its own report.
  return <Drawing key={drawingKey} {...props} layers={layers} />;
}

type Outcome = { ok: true } | { ok: false; phase: 'load' | 'draw'; error: string };

function Drawing(props: ComposedOctopusProps & { layers: Layer[] }) {
  const { layers, width, tintColor, assemble, surface, label } = props;
  const height = width * CANVAS_RATIO;
  const [outcomes, setOutcomes] = useState<Partial<Record<CostumeSlotKey, Outcome>>>(() =>
    Object.fromEntries(
      layers.filter((l) => !l.src).map((l) => [l.slot, { ok: false, phase: 'load', error: 'unknown part' }]),
    ),
  );
  const settle = (slot: CostumeSlotKey, outcome: Outcome) =>
    setOutcomes((current) => (current[slot] ? current : { ...current, [slot]: outcome }));
  const settled = layers.every((layer) => outcomes[layer.slot]);

  const onAllLoaded = useLatest(props.onAllLoaded);
  const reported = useRef(false);
  useEffect(() => {
    if (!settled || reported.current) return;
    reported.current = true;
    const failed = layers.filter((layer) => !outcomes[layer.slot]!.ok);
    const first = failed.length > 0 ? (outcomes[failed[0]!.slot] as Extract<Outcome, { ok: false }>) : null;
    onAllLoaded.current?.(failed.length === 0, {
      failedSlots: failed.map((layer) => layer.slot),
      phase: first?.phase ?? null,
      nativeError: first?.error ?? null,
    });
  }, [settled, layers, outcomes, onAllLoaded]);

  const visible = settled || assemble;
  return (
    <span
      role="img"
      aria-label={label}
      data-octopus-state={settled ? 'ready' : 'loading'}
      style={{
        position: 'relative',
        display: 'inline-block',
        width,
        height,
        flexShrink: 0,
        background: surface,
        visibility: visible ? 'visible' : 'hidden',
      }}
    >
      {layers.map((layer, index) =>
        layer.src ? (
          <PartLayer
            key={layer.slot}
            layer={layer as Layer & { src: string }}
            tintColor={tintColor}
            failed={outcomes[layer.slot]?.ok === false}
            assembleDelayMs={assemble ? index * ASSEMBLE_STEP_MS : null}
            onOutcome={(outcome) => settle(layer.slot, outcome)}
          />
        ) : null,
      )}
    </span>
  );
}

const fill: CSSProperties = {
  position: 'absolute',
  inset: 0,
  width: '100%',
  height: '100%',
  objectFit: 'contain',
  pointerEvents: 'none',
};

function PartLayer({
  layer,
  tintColor,
  failed,
  assembleDelayMs,
  onOutcome,
}: {
  layer: Layer & { src: string };
  tintColor: string | undefined;
  failed: boolean;
  assembleDelayMs: number | null;
  onOutcome: (outcome: Outcome) => void;
}) {
  const image = useRef<HTMLImageElement>(null);
  const report = useLatest(onOutcome);
  // Loaded is not yet drawable: the web view decodes pictures lazily, so a layer shown before its decode
  // finishes pops in a frame later. The octopus appears once every layer can be painted.
  const checkDrawn = (element: HTMLImageElement) => {
    if (element.naturalWidth === 0) {
      report.current({ ok: false, phase: 'draw', error: 'picture has no pixels' });
      return;
    }
    if (typeof element.decode !== 'function') {
      report.current({ ok: true });
      return;
    }
    element.decode().then(
      () => report.current({ ok: true }),
      (error: unknown) => report.current({ ok: false, phase: 'draw', error: String(error) }),
    );
  };
  // A picture already in the cache may have finished before React attached its handlers.
  useEffect(() => {
    const element = image.current;
    if (element?.complete && element.naturalWidth > 0) checkDrawn(element);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- once, for the picture mounted now
  }, []);

  const motion: CSSProperties =
    assembleDelayMs === null
      ? {}
      : { animation: `lurq-octo-assemble 240ms ease-out ${assembleDelayMs}ms both`, transformOrigin: '50% 70%' };
  return (
    <>
      <img
        ref={image}
        src={layer.src}
        alt=""
        draggable={false}
        data-slot={layer.slot}
        onLoad={(event: SyntheticEvent<HTMLImageElement>) => checkDrawn(event.currentTarget)}
        onError={() => report.current({ ok: false, phase: 'load', error: `could not load ${layer.slot}` })}
        style={{ ...fill, ...motion, visibility: failed ? 'hidden' : undefined, opacity: tintColor ? 0 : 1 }}
      />
      {tintColor && !failed ? (
        <span
          aria-hidden
          style={{
            ...fill,
            ...motion,
            background: tintColor,
            WebkitMaskImage: `url("${layer.src}")`,
            maskImage: `url("${layer.src}")`,
            WebkitMaskSize: 'contain',
            maskSize: 'contain',
            WebkitMaskRepeat: 'no-repeat',
            maskRepeat: 'no-repeat',
          }}
        />
      ) : null}
    </>
  );
}
